#include "orderdetails/ui/frmOrderDetails.h"

#include "company/ui/frmCompany.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "orders/CurrentOrder.h"
#include "savedorders/SavedOrders.h"
#include "table/ui/KorCellEditors.h"
#include "table/ui/KorTableView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(korOrderDetails, "kor.orderdetails")

namespace kor {

namespace {

const char *kCaption = "Order Details";
// The deliver-by box shows nothing while no date is set: its lowest date stands for "none".
const QDate kNoDate(2000, 1, 1);

enum AddressColumn { AddrColumn = 0, TelColumn, FaxColumn, PostCodeColumn, KeyColumn };

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLineEdit *lineBox(const char *name, int maxLength, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QPlainTextEdit *linesBox(const char *name, int lines, QWidget *parent)
{
    auto *e = new QPlainTextEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setTabChangesFocus(true);
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    e->setFixedHeight(QFontMetrics(e->font()).lineSpacing() * lines + 2 * e->frameWidth() +
                      2 * int(e->document()->documentMargin()) + 2);
    return e;
}

// A label for an input: its buddy, and the input's accessible name.
QLabel *labelFor(const QString &caption, QWidget *input, const QString &accessibleName, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setBuddy(input);
    input->setAccessibleName(accessibleName);
    return l;
}

}  // namespace

frmOrderDetails::frmOrderDetails(OrderDetailsOutputs outputs, const QString &orderNumber, QWidget *parent)
    : QDialog(parent), addressModel_(new KorTableModel(this)), outputs_(std::move(outputs))
{
    setObjectName(QStringLiteral("frmOrderDetails"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setModal(true);
    buildInputs();
    buildAddressList();
    load(orderNumber);
}

void frmOrderDetails::buildInputs()
{
    auto *note = new QLabel(QStringLiteral("Type the details on this form or fill them in by hand on the print-out."), this);
    note->setObjectName(QStringLiteral("lblNote"));

    txtInvoiceTo = linesBox("txtInvoiceTo", kAddressLines, this);
    txtDeliverTo = linesBox("txtDeliverTo", kAddressLines, this);
    cmdAddressList = button(QStringLiteral("v"), "cmdAddressList", this);
    cmdAddressList->setAccessibleName(QStringLiteral("Delivery addresses"));
    cmdAddressList->setToolTip(QStringLiteral("Show or hide the list of delivery addresses"));
    cmdAddressList->setFixedWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("WW")) + 8);
    txtDelTel = lineBox("txtDelTel", kDelPhoneLength, this);
    txtDelFax = lineBox("txtDelFax", kDelPhoneLength, this);
    txtDelPostCode = lineBox("txtDelPostCode", kDelPostCodeLength, this);
    txtDelPostCode->setFixedWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("00000")) + 16);
    txtOrderNo = lineBox("txtOrderNo", kOrderNoMaxLength, this);
    txtOrderedBy = lineBox("txtOrderedBy", kOrderedByLength, this);
    txtCompany = lineBox("txtCompany", kCompanyInputLength, this);
    txtTelephone = lineBox("txtTelephone", kTelephoneLength, this);
    txtInstructions = linesBox("txtInstructions", 3, this);
    // The multi-line boxes keep their lines and line lengths whatever is typed or pasted.
    connect(txtInvoiceTo, &QPlainTextEdit::textChanged, this,
            [this] { keepWithin(txtInvoiceTo, kAddressLines, kAddressLineLength); });
    connect(txtDeliverTo, &QPlainTextEdit::textChanged, this,
            [this] { keepWithin(txtDeliverTo, kAddressLines, kAddressLineLength); });
    connect(txtInstructions, &QPlainTextEdit::textChanged, this,
            [this] { keepWithin(txtInstructions, kInstructionLines, kInstructionLineLength); });
    chkDeliverBy = new QCheckBox(QStringLiteral("Deliver by:"), this);
    chkDeliverBy->setObjectName(QStringLiteral("chkDeliverBy"));
    dtpDeliverBy = new QDateEdit(this);
    dtpDeliverBy->setObjectName(QStringLiteral("dtpDeliverBy"));
    dtpDeliverBy->setAccessibleName(QStringLiteral("Deliver by date"));
    dtpDeliverBy->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    dtpDeliverBy->setCalendarPopup(true);
    dtpDeliverBy->setMinimumDate(kNoDate);
    dtpDeliverBy->setSpecialValueText(QStringLiteral(" "));
    dtpDeliverBy->setDate(kNoDate);
    dtpDeliverBy->setEnabled(false);
    cboOffice = new QComboBox(this);
    cboOffice->setObjectName(QStringLiteral("cboOffice"));
    txtMarginTop = lineBox("txtMarginTop", 0, this);
    txtMarginLeft = lineBox("txtMarginLeft", 0, this);
    for (QLineEdit *m : {txtMarginTop, txtMarginLeft}) {
        m->setMaximumWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("00000")) + 16);
        m->installEventFilter(this);
    }
    chkCompanyDetails = new QCheckBox(QStringLiteral("Details (Header)"), this);
    chkCompanyDetails->setObjectName(QStringLiteral("chkCompanyDetails"));
    chkCompanyLogo = new QCheckBox(QStringLiteral("Logo"), this);
    chkCompanyLogo->setObjectName(QStringLiteral("chkCompanyLogo"));
    cmdEditCompany = button(QStringLiteral("E&dit"), "cmdEditCompany", this);
    cmdEditCompany->setToolTip(QStringLiteral("Edit the company details"));
    chkShowPrices = new QCheckBox(QStringLiteral("Show Prices"), this);
    chkShowPrices->setObjectName(QStringLiteral("chkShowPrices"));
    chkShowDiscounts = new QCheckBox(QStringLiteral("Show Discounts"), this);
    chkShowDiscounts->setObjectName(QStringLiteral("chkShowDiscounts"));
    cmdSaveInputs = button(QStringLiteral("&Save Inputs"), "cmdSaveInputs", this);
    cmdSaveOrder = button(QStringLiteral("&Save Order"), "cmdSaveOrder", this);
    cmdEmailOrder = button(QStringLiteral("&E-mail Order"), "cmdEmailOrder", this);
    cmdPrintOrder = button(QStringLiteral("&Print Order"), "cmdPrintOrder", this);
    cmdClose = button(QStringLiteral("&Close"), "cmdClose", this);

    // Layout: the two addresses side by side, the order's own details below them, then the
    // office, the print settings and the commands.
    auto *grid = new QGridLayout;
    auto *invoiceHead = new QHBoxLayout;
    invoiceHead->addWidget(labelFor(QStringLiteral("Invoice to:"), txtInvoiceTo, QStringLiteral("Invoice to"), this));
    invoiceHead->addStretch(1);
    invoiceHead->addWidget(new QLabel(QStringLiteral("(Max. 4 lines)"), this));
    auto *deliverHead = new QHBoxLayout;
    deliverHead->addWidget(labelFor(QStringLiteral("Deliver to:"), txtDeliverTo, QStringLiteral("Deliver to"), this));
    deliverHead->addWidget(cmdAddressList);
    deliverHead->addStretch(1);
    deliverHead->addWidget(new QLabel(QStringLiteral("(Max. 4 lines)"), this));
    grid->addLayout(invoiceHead, 0, 0, 1, 2);
    grid->addLayout(deliverHead, 0, 2, 1, 2);
    grid->addWidget(txtInvoiceTo, 1, 0, 1, 2);
    grid->addWidget(txtDeliverTo, 1, 2, 1, 2);
    auto *deliveryPhones = new QHBoxLayout;
    deliveryPhones->addWidget(labelFor(QStringLiteral("Telphone:"), txtDelTel, QStringLiteral("Delivery telephone"), this));
    deliveryPhones->addWidget(txtDelTel, 1);
    deliveryPhones->addWidget(labelFor(QStringLiteral("Fax:"), txtDelFax, QStringLiteral("Delivery fax"), this));
    deliveryPhones->addWidget(txtDelFax, 1);
    deliveryPhones->addWidget(labelFor(QStringLiteral("Post Code:"), txtDelPostCode, QStringLiteral("Delivery post code"), this));
    deliveryPhones->addWidget(txtDelPostCode);
    grid->addLayout(deliveryPhones, 2, 2, 1, 2);
    grid->addWidget(labelFor(QStringLiteral("Order No: *"), txtOrderNo, QStringLiteral("Order number (required)"), this), 3, 0);
    grid->addWidget(txtOrderNo, 3, 1);
    grid->addWidget(labelFor(QStringLiteral("Company:"), txtCompany, QStringLiteral("Company"), this), 3, 2);
    grid->addWidget(txtCompany, 3, 3);
    grid->addWidget(labelFor(QStringLiteral("Ordered by:"), txtOrderedBy, QStringLiteral("Ordered by"), this), 4, 0);
    grid->addWidget(txtOrderedBy, 4, 1);
    grid->addWidget(labelFor(QStringLiteral("Telephone:"), txtTelephone, QStringLiteral("Telephone"), this), 4, 2);
    grid->addWidget(txtTelephone, 4, 3);
    grid->addWidget(labelFor(QStringLiteral("Delivery Instructions:"), txtInstructions,
                             QStringLiteral("Delivery instructions"), this),
                    5, 0, Qt::AlignTop);
    grid->addWidget(txtInstructions, 5, 1, 1, 3);
    auto *deliverBy = new QHBoxLayout;
    deliverBy->addWidget(chkDeliverBy);
    deliverBy->addWidget(dtpDeliverBy);
    deliverBy->addStretch(1);
    grid->addLayout(deliverBy, 6, 0, 1, 2);
    grid->addWidget(labelFor(QStringLiteral("Nearest Korvo office /Agent"), cboOffice,
                             QStringLiteral("Nearest Korvo office or agent"), this),
                    6, 2);
    grid->addWidget(cboOffice, 6, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *margins = new QGroupBox(QStringLiteral("Print Margins"), this);
    margins->setObjectName(QStringLiteral("fraMargins"));
    auto *marginsLayout = new QHBoxLayout(margins);
    marginsLayout->addWidget(labelFor(QStringLiteral("From top"), txtMarginTop, QStringLiteral("Top margin in millimetres"), this));
    marginsLayout->addWidget(txtMarginTop);
    marginsLayout->addWidget(new QLabel(QStringLiteral("mm"), this));
    marginsLayout->addSpacing(12);
    marginsLayout->addWidget(labelFor(QStringLiteral("From left"), txtMarginLeft, QStringLiteral("Left margin in millimetres"), this));
    marginsLayout->addWidget(txtMarginLeft);
    marginsLayout->addWidget(new QLabel(QStringLiteral("mm"), this));
    auto *company = new QGroupBox(QStringLiteral("Add Company:"), this);
    company->setObjectName(QStringLiteral("fraCompany"));
    auto *companyLayout = new QHBoxLayout(company);
    companyLayout->addWidget(chkCompanyDetails);
    companyLayout->addWidget(chkCompanyLogo);
    companyLayout->addStretch(1);
    companyLayout->addWidget(cmdEditCompany);
    auto *settings = new QHBoxLayout;
    settings->addWidget(margins);
    settings->addWidget(company, 1);
    auto *prices = new QHBoxLayout;
    prices->addWidget(chkShowPrices);
    prices->addWidget(chkShowDiscounts);
    prices->addStretch(1);

    auto *commands = new QHBoxLayout;
    commands->addWidget(cmdSaveInputs);
    commands->addStretch(1);
    for (QPushButton *b : {cmdSaveOrder, cmdEmailOrder, cmdPrintOrder, cmdClose})
        commands->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(grid);
    layout->addLayout(settings);
    layout->addLayout(prices);
    layout->addLayout(commands);
    setMinimumWidth(twipsToPixelsX(11000));

    // Rules.
    connect(txtOrderNo, &QLineEdit::textChanged, this, &frmOrderDetails::applyOutputRule);
    connect(cboOffice, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            applyOutputRule();
    });
    connect(chkCompanyDetails, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_)
            return;
        chkCompanyLogo->setChecked(on);
        chkCompanyLogo->setEnabled(on);
    });
    connect(chkShowDiscounts, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !loading_)
            chkShowPrices->setChecked(true);
    });
    connect(chkShowPrices, &QCheckBox::toggled, this, [this](bool on) {
        if (!on && !loading_)
            chkShowDiscounts->setChecked(false);
    });
    connect(chkDeliverBy, &QCheckBox::toggled, this, [this](bool on) {
        // Switched on, the date proposed is a week from today.
        QSignalBlocker quiet(dtpDeliverBy);
        dtpDeliverBy->setDate(on ? Clock::today().addDays(7) : kNoDate);
        dtpDeliverBy->setEnabled(on);
        deliverByChanged();
    });
    connect(dtpDeliverBy, &QDateEdit::dateChanged, this, &frmOrderDetails::deliverByChanged);
    // Clicking into "Deliver to:" puts the address list away.
    txtDeliverTo->installEventFilter(this);
    txtDeliverTo->viewport()->installEventFilter(this);

    connect(cmdSaveInputs, &QPushButton::clicked, this, &frmOrderDetails::SaveInputs);
    connect(cmdSaveOrder, &QPushButton::clicked, this, &frmOrderDetails::SaveOrder);
    connect(cmdEmailOrder, &QPushButton::clicked, this, &frmOrderDetails::EmailOrder);
    connect(cmdPrintOrder, &QPushButton::clicked, this, &frmOrderDetails::PrintOrder);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdEditCompany, &QPushButton::clicked, this, &frmOrderDetails::EditCompany);
    connect(cmdAddressList, &QPushButton::clicked, this, &frmOrderDetails::ToggleAddressList);
}

void frmOrderDetails::buildAddressList()
{
    fraAddresses = new QFrame(this);
    fraAddresses->setObjectName(QStringLiteral("fraAddresses"));
    fraAddresses->setFrameShape(QFrame::StyledPanel);
    fraAddresses->setAutoFillBackground(true);
    vsFlexAddresses = new KorTableView(fraAddresses);
    vsFlexAddresses->setObjectName(QStringLiteral("vsFlexAddresses"));
    vsFlexAddresses->setAccessibleName(QStringLiteral("Delivery addresses"));
    vsFlexAddresses->setSelectionMode(QAbstractItemView::SingleSelection);
    const char *keys[] = {"DeliveryAddr", "Telephone", "Fax", "PostCode", "ID"};
    const char *headings[] = {"Address", "Telephone", "Fax", "Post Code", ""};
    for (int c = 0; c <= KeyColumn; ++c) {
        // The address's key is kept as a number beside the row.
        addressModel_->addColumn(QString::fromLatin1(keys[c]), c == KeyColumn ? CellKind::Number : CellKind::Text);
        addressModel_->setHeading(c, QString::fromLatin1(headings[c]));
        addressModel_->setAlignment(c, Qt::AlignLeft | Qt::AlignTop);
    }
    addressModel_->setColumnHidden(KeyColumn, true);
    vsFlexAddresses->setTableModel(addressModel_);
    vsFlexAddresses->applyLook(plainTableLook(*this), 0, 1);
    vsFlexAddresses->horizontalHeader()->setStretchLastSection(true);
    // Row heights follow the lines of each address; the view sets them back after a reload.
    connect(addressModel_, &QAbstractItemModel::modelReset, this, &frmOrderDetails::fitAddressRows);

    addressLines_ = new KorMultiLineDelegate(vsFlexAddresses);
    vsFlexAddresses->setItemDelegateForColumn(AddrColumn, addressLines_);
    vsFlexAddresses->beforeEdit = [this](int row, int col) {
        if (row < 0)
            return false;
        if (col == AddrColumn)
            editedAddressKey_ = qint64(addressModel_->number(row, KeyColumn));
        return true;
    };
    vsFlexAddresses->afterEdit = [this](int row, int col, const QString &text) {
        addressModel_->setText(row, col, text);
        fitAddressRows();
    };
    // An address edit that ends with no address takes its row away; after the view has finished
    // closing the editor.
    connect(addressLines_, &QAbstractItemDelegate::closeEditor, this, [this] {
        const qint64 key = editedAddressKey_;
        QTimer::singleShot(0, this, [this, key] { addressEditEnded(key); });
    });
    vsFlexAddresses->keyHandler = [this](QKeyEvent *e) {
        const int row = vsFlexAddresses->currentSourceRow();
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            copyAddress(row);
            return true;
        }
        if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
            DeleteAddress();
            return true;
        }
        const QString text = e->text();
        if (row >= 0 && !text.isEmpty() && text.at(0).isPrint() &&
            !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            vsFlexAddresses->startEdit(row, std::max(0, vsFlexAddresses->currentSourceColumn()), e);
            return true;
        }
        return false;
    };
    connect(vsFlexAddresses, &KorTableView::mouseReleasedOnTable, this, [this](Qt::MouseButton b, int row, int) {
        if (b == Qt::LeftButton && row >= 0)
            copyAddress(row);
    });

    cmdAddAddress = button(QStringLiteral("&Add"), "cmdAddAddress", fraAddresses);
    cmdDeleteAddress = button(QStringLiteral("De&lete"), "cmdDeleteAddress", fraAddresses);
    connect(cmdAddAddress, &QPushButton::clicked, this, &frmOrderDetails::AddAddress);
    connect(cmdDeleteAddress, &QPushButton::clicked, this, &frmOrderDetails::DeleteAddress);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdAddAddress);
    buttons->addWidget(cmdDeleteAddress);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(fraAddresses);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(vsFlexAddresses, 1);
    layout->addLayout(buttons);
    fraAddresses->hide();
    // In the tab order right after the button that shows it.
    setTabOrder(cmdAddressList, vsFlexAddresses);
    setTabOrder(vsFlexAddresses, cmdAddAddress);
    setTabOrder(cmdAddAddress, cmdDeleteAddress);
    setTabOrder(cmdDeleteAddress, txtDelTel);
}

// ---- Loading ---------------------------------------------------------------------------------

void frmOrderDetails::load(const QString &orderNumber)
{
    loading_ = true;
    OrderDetailsInputs in;
    try {
        loadOrderDetails(in);
        storedAddresses_ = loadDeliveryAddresses();
        offices_ = loadOffices();
        // Inputs nobody has filled in yet come from the company record; they are stored only by
        // "Save Inputs".
        fillFromCompany(in, readCompany());
    } catch (const db::DbError &e) {
        qCWarning(korOrderDetails) << "order details unreadable:" << e.message();
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The order details could not be read.\n%1").arg(openErrorText(e)));
    }
    // The current order's number; a saved order keeps no more than its first 20 characters.
    in.OrderNo = orderNumber.left(kOrderNoMaxLength);
    showInputs(in);

    for (const KorvoOfficeRecord &o : offices_)
        cboOffice->addItem(o.Office);
    // An office that is no longer listed selects nothing: the user picks one again.
    cboOffice->setCurrentIndex(officeIndex(offices_, in.NearestOffice));

    for (const DeliveryAddress &a : storedAddresses_) {
        const int r = addressModel_->appendRow();
        addressModel_->setText(r, AddrColumn, a.DeliveryAddr);
        addressModel_->setText(r, TelColumn, a.Telephone);
        addressModel_->setText(r, FaxColumn, a.Fax);
        addressModel_->setText(r, PostCodeColumn, a.PostCode);
        addressModel_->setNumber(r, KeyColumn, double(a.ID));
    }
    fitAddressRows();
    loading_ = false;
    applyOutputRule();
}

void frmOrderDetails::showInputs(const OrderDetailsInputs &in)
{
    // What was stored before the boxes had bounds is shown as far as they hold it.
    txtInvoiceTo->setPlainText(boundedLines(boxLines(in.InvoiceTo), kAddressLines, kAddressLineLength));
    txtDeliverTo->setPlainText(boundedLines(boxLines(in.DeliverTo), kAddressLines, kAddressLineLength));
    txtDelTel->setText(in.DelTel);
    txtDelFax->setText(in.DelFax);
    txtDelPostCode->setText(in.DelPostCode);
    txtOrderedBy->setText(in.OrderedBy);
    txtCompany->setText(in.Company);
    txtTelephone->setText(in.Telephone);
    txtMarginTop->setText(QString::number(in.MarginTop));
    txtMarginLeft->setText(QString::number(in.MarginLeft));
    chkCompanyDetails->setChecked(in.CompanyDetails);
    chkCompanyLogo->setChecked(in.CompanyLogo);
    chkCompanyLogo->setEnabled(in.CompanyDetails);
    chkShowPrices->setChecked(in.ShowPrices);
    chkShowDiscounts->setChecked(in.ShowDiscounts);
    txtOrderNo->setText(in.OrderNo);
    txtInstructions->setPlainText(
        boundedLines(boxLines(in.DeliveryInstructions), kInstructionLines, kInstructionLineLength));
}

void frmOrderDetails::keepWithin(QPlainTextEdit *box, int maxLines, int maxLength)
{
    if (writingBox_)
        return;
    const QString text = box->toPlainText();
    // The deliver-by phrase is the window's own and does not count against the instructions.
    const std::optional<QDate> phrase = box == txtInstructions ? deliverByDate() : std::nullopt;
    const auto bound = [&](const QString &t) {
        if (!phrase)
            return boundedLines(t, maxLines, maxLength);
        const QString typed = boxLines(withDeliverBy(storedLines(t), std::nullopt));
        return boxLines(withDeliverBy(storedLines(boundedLines(typed, maxLines, maxLength)), phrase));
    };
    const QString bounded = bound(text);
    if (bounded == text)
        return;
    // What went beyond is taken out in the same undo step as the typing or pasting that brought it;
    // the cursor stays after what was kept of the text before it.
    QTextCursor cursor = box->textCursor();
    const int position =
        std::min(int(boundedLines(text.left(cursor.position()), maxLines, maxLength).size()), int(bounded.size()));
    writingBox_ = true;
    cursor.joinPreviousEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(bounded);
    cursor.endEditBlock();
    writingBox_ = false;
    cursor.setPosition(position);
    box->setTextCursor(cursor);
}

OrderDetailsInputs frmOrderDetails::inputs() const
{
    OrderDetailsInputs in;
    in.InvoiceTo = storedLines(txtInvoiceTo->toPlainText());
    in.DeliverTo = storedLines(txtDeliverTo->toPlainText());
    in.DelTel = txtDelTel->text();
    in.DelFax = txtDelFax->text();
    in.DelPostCode = txtDelPostCode->text();
    in.OrderedBy = txtOrderedBy->text();
    in.Company = txtCompany->text();
    in.Telephone = txtTelephone->text();
    const KorvoOfficeRecord *office = selectedOffice();
    in.NearestOffice = office ? office->Office : QString();
    in.MarginTop = marginMillimetres(txtMarginTop->text());
    in.MarginLeft = marginMillimetres(txtMarginLeft->text());
    in.CompanyDetails = chkCompanyDetails->isChecked();
    in.CompanyLogo = chkCompanyLogo->isChecked();
    in.ShowPrices = chkShowPrices->isChecked();
    in.ShowDiscounts = chkShowDiscounts->isChecked();
    in.OrderNo = txtOrderNo->text();
    in.DeliveryInstructions = storedLines(txtInstructions->toPlainText());
    if (chkDeliverBy->isChecked())
        in.DeliverBy = dtpDeliverBy->date();
    if (office)
        in.office = *office;
    in.officeTableHasRows = !offices_.isEmpty();
    return in;
}

const KorvoOfficeRecord *frmOrderDetails::selectedOffice() const
{
    const int i = cboOffice->currentIndex();
    return i >= 0 && i < offices_.size() ? &offices_[i] : nullptr;
}

// ---- Rules -----------------------------------------------------------------------------------

void frmOrderDetails::applyOutputRule()
{
    if (loading_)
        return;
    const OutputAvailability a = outputAvailability(txtOrderNo->text(), selectedOffice());
    cmdPrintOrder->setEnabled(a.printOrder);
    cmdSaveOrder->setEnabled(a.saveOrder);
    cmdEmailOrder->setEnabled(a.emailOrder);
}

std::optional<QDate> frmOrderDetails::deliverByDate() const
{
    if (chkDeliverBy->isChecked() && dtpDeliverBy->date() != kNoDate)
        return dtpDeliverBy->date();
    return std::nullopt;
}

void frmOrderDetails::deliverByChanged()
{
    const std::optional<QDate> date = deliverByDate();
    const QString before = storedLines(txtInstructions->toPlainText());
    const QString after = withDeliverBy(before, date);
    if (after != before) {
        // The phrase is the window's own: it may make the last line longer than typing can.
        writingBox_ = true;
        txtInstructions->setPlainText(boxLines(after));
        writingBox_ = false;
    }
}

bool frmOrderDetails::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == txtMarginTop || watched == txtMarginLeft)) {
        auto *box = static_cast<QLineEdit *>(watched);
        const QString text = marginAfterLeaving(box->text());
        if (text != box->text())
            box->setText(text);
    } else if ((watched == txtDeliverTo && event->type() == QEvent::FocusIn) ||
               (watched == txtDeliverTo->viewport() && event->type() == QEvent::MouseButtonPress)) {
        if (addressListShown())
            hideAddressList();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Commands --------------------------------------------------------------------------------

void frmOrderDetails::SaveInputs()
{
    try {
        saveOrderDetails(inputs());
    } catch (const db::DbError &e) {
        qCWarning(korOrderDetails) << "order details not stored:" << e.message();
        MessageBox::critical(this, QString::fromLatin1(kCaption), writeFailureText(e));
    }
}

namespace {
// An output runs through what the window was handed; without one it is not part of this version,
// and the user is told so rather than left wondering.
void runOutput(const OrderDetailsOutputs::Output &output, const QString &what, const OrderDetailsInputs &in,
               QWidget *parent)
{
    if (!output) {
        MessageBox::information(parent, QString::fromLatin1(kCaption),
                                QStringLiteral("%1 is not available in this version.").arg(what));
        return;
    }
    output(in, parent);
}
}  // namespace

void frmOrderDetails::SaveOrder()
{
    runOutput(outputs_.saveOrder, QStringLiteral("Saving the order as a PDF file"), inputs(), this);
}

void frmOrderDetails::EmailOrder()
{
    runOutput(outputs_.emailOrder, QStringLiteral("Sending the order by e-mail"), inputs(), this);
}

void frmOrderDetails::PrintOrder()
{
    // The company must be known before an order form goes out with its name on it.
    QString missing;
    try {
        missing = firstMissingCompanyItem(readCompany(), orderDetailsRequiredItems());
    } catch (const db::DbError &e) {
        qCWarning(korOrderDetails) << "company record unreadable:" << e.message();
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The company details could not be read.\n%1").arg(openErrorText(e)));
        return;
    }
    if (!missing.isEmpty()) {
        qCInfo(korOrderDetails) << "company details incomplete:" << missing;
        MessageBox::warning(this, QString::fromLatin1(kCompanyIncompleteCaption), companyIncompleteText());
        companyDetailsWanted_ = true;
        reject();
        return;
    }
    runOutput(outputs_.printOrder, QStringLiteral("Printing the order"), inputs(), this);
}

void frmOrderDetails::EditCompany() { ShowCompany(this); }

void frmOrderDetails::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc puts the address list away first; while a new address is being typed it does
        // nothing at all.
        if (newAddressOpen() || vsFlexAddresses->isEditing()) {
            event->accept();
            return;
        }
        if (addressListShown()) {
            hideAddressList();
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void frmOrderDetails::done(int result)
{
    if (closing_)
        return;
    closing_ = true;
    commitOpenEdit(*vsFlexAddresses);
    writeAddressChanges();
    QDialog::done(result);
}

// ---- Delivery addresses ----------------------------------------------------------------------

bool frmOrderDetails::addressListShown() const { return fraAddresses->isVisible(); }

void frmOrderDetails::ToggleAddressList()
{
    if (addressListShown()) {
        hideAddressList();
        return;
    }
    placeAddressList();
    fraAddresses->show();
    fraAddresses->raise();
    fitAddressRows();
    vsFlexAddresses->setFocus();
    if (vsFlexAddresses->currentSourceRow() < 0 && addressModel_->count() > 0)
        vsFlexAddresses->setCurrentCell(addressModel_->sourceRowOf(0), AddrColumn);
}

void frmOrderDetails::hideAddressList()
{
    commitOpenEdit(*vsFlexAddresses);
    fraAddresses->hide();
}

void frmOrderDetails::placeAddressList()
{
    const QRect box(txtDeliverTo->mapTo(this, QPoint(0, 0)), txtDeliverTo->size());
    const int width = std::min(std::max(box.width(), twipsToPixelsX(6000)), this->width() - 8);
    const int x = std::max(4, std::min(box.left(), this->width() - width - 4));
    const int y = box.bottom() + 2;
    const int height = std::max(twipsToPixelsY(1200), std::min(twipsToPixelsY(2800), this->height() - y - 4));
    fraAddresses->setGeometry(x, y, width, height);
}

void frmOrderDetails::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (addressListShown())
        placeAddressList();
}

void frmOrderDetails::fitAddressRows()
{
    // The address column is 2000 twips wide; rows are as high as their lines, a row just added
    // four lines high.
    const int lineHeight = QFontMetrics(addressModel_->look().tableFont).lineSpacing();
    const int normal = vsFlexAddresses->rowHeightPixels();
    for (int vr = 0; vr < addressModel_->shownRowCount(); ++vr) {
        const int row = addressModel_->sourceRowOf(vr);
        const int lines = int(boxLines(addressModel_->rawText(row, AddrColumn)).count(QLatin1Char('\n'))) + 1;
        int height = std::max(normal, lines * lineHeight + 6);
        if (newAddressKey_ != 0 && qint64(addressModel_->number(row, KeyColumn)) == newAddressKey_)
            height = std::max(height, 4 * normal);
        vsFlexAddresses->verticalHeader()->resizeSection(vr, height);
    }
    vsFlexAddresses->horizontalHeader()->resizeSection(addressModel_->viewColumnOf(AddrColumn), twipsToPixelsX(2000));
    for (int c : {TelColumn, FaxColumn, PostCodeColumn}) {
        const int vc = addressModel_->viewColumnOf(c);
        const int content = static_cast<QAbstractItemView *>(vsFlexAddresses)->sizeHintForColumn(vc);
        QHeaderView *header = vsFlexAddresses->horizontalHeader();
        header->resizeSection(vc, std::max(content, header->sectionSizeHint(vc)) + 12);
    }
}

void frmOrderDetails::copyAddress(int row)
{
    if (row < 0 || row >= addressModel_->count() || addressModel_->rawText(row, AddrColumn).isEmpty())
        return;
    txtDeliverTo->setPlainText(boxLines(addressModel_->rawText(row, AddrColumn)));
    txtDelTel->setText(addressModel_->rawText(row, TelColumn));
    txtDelFax->setText(addressModel_->rawText(row, FaxColumn));
    txtDelPostCode->setText(addressModel_->rawText(row, PostCodeColumn));
}

void frmOrderDetails::AddAddress()
{
    if (!addressListShown())
        ToggleAddressList();
    commitOpenEdit(*vsFlexAddresses);
    const int row = addressModel_->appendRow();
    newAddressKey_ = --lastNewKey_;
    addressModel_->setNumber(row, KeyColumn, newAddressKey_);
    fitAddressRows();
    vsFlexAddresses->setCurrentCell(row, AddrColumn);
    vsFlexAddresses->scrollTo(addressModel_->viewIndex(row, AddrColumn));
    vsFlexAddresses->setFocus();
    vsFlexAddresses->startEdit(row, AddrColumn);
}

void frmOrderDetails::addressEditEnded(qint64 key)
{
    if (key == newAddressKey_)
        newAddressKey_ = 0;
    const int row = addressModel_->findRow(KeyColumn, double(key));
    if (row >= 0 && addressModel_->rawText(row, AddrColumn).trimmed().isEmpty())
        addressModel_->removeSourceRow(row);
    fitAddressRows();
}

void frmOrderDetails::DeleteAddress()
{
    commitOpenEdit(*vsFlexAddresses);
    const int row = vsFlexAddresses->currentSourceRow();
    if (row < 0)
        return;
    if (MessageBox::show(this, QMessageBox::Question, QStringLiteral("Delete?"),
                         QStringLiteral("Delete the selected delivery address?"), QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) != QMessageBox::Yes)
        return;
    // The row is found again by its key: ending the edit above may have taken an empty row out.
    const qint64 key = qint64(addressModel_->number(row, KeyColumn));
    if (key == newAddressKey_)
        newAddressKey_ = 0;
    const int now = addressModel_->findRow(KeyColumn, double(key));
    if (now >= 0)
        addressModel_->removeSourceRow(now);
    fitAddressRows();
}

QVector<DeliveryAddress> frmOrderDetails::listedAddresses() const
{
    QVector<DeliveryAddress> list;
    for (int r = 0; r < addressModel_->count(); ++r) {
        const qint64 key = qint64(addressModel_->number(r, KeyColumn));
        list.push_back({key > 0 ? key : 0, addressModel_->rawText(r, AddrColumn), addressModel_->rawText(r, TelColumn),
                        addressModel_->rawText(r, FaxColumn), addressModel_->rawText(r, PostCodeColumn)});
    }
    return list;
}

void frmOrderDetails::writeAddressChanges()
{
    try {
        writeDeliveryAddresses(storedAddresses_, listedAddresses());
    } catch (const db::DbError &e) {
        qCWarning(korOrderDetails) << "delivery addresses not stored:" << e.message();
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The changes to the delivery addresses were not saved.\n\n%1")
                                 .arg(writeFailureText(e)));
    }
}

void ShowOrderDetails(const OrderDetailsOutputs &outputs, const QString &orderNumber, QWidget *parent)
{
    bool companyWanted = false;
    {
        frmOrderDetails dlg(outputs, orderNumber, parent);
        dlg.exec();
        companyWanted = dlg.companyDetailsWanted();
    }
    if (companyWanted)
        ShowCompany(parent);
}

}  // namespace kor

#include "moc_frmOrderDetails.cpp"
