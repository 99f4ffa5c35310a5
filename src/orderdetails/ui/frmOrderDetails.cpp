/*
 * The modal order details window. The constructor builds the inputs, the floating address panel,
 * then runs load. load fills the boxes from OrderDetails, the address list, the office table and
 * the company record, while loading_ holds off the rules. inputs() reads the boxes back into an
 * OrderDetailsInputs. "Save Inputs" stores it, and each output command passes it to the output the
 * window was handed. The deliver-by check box and date keep a phrase at the end of the
 * instructions box. Closing passes through done, which commits an open address edit and writes the
 * address changes once.
 */
#include "orderdetails/ui/frmOrderDetails.h"

#include "company/ui/frmCompany.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "orderdetails/ui/BoundedLinesEdit.h"
#include "orders/CurrentOrder.h"
#include "savedorders/SavedOrders.h"
#include "table/ui/KorCellEditors.h"
#include "table/ui/KorTableView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(korOrderDetails, "kor.orderdetails")

namespace kor {

namespace {

const char *kCaption = "Order Details";
// The deliver-by box shows nothing while no date is set: its lowest date stands for "none".
const QDate kNoDate(2000, 1, 1);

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
    // A maxLength of 0 leaves QLineEdit's own limit, which the margin boxes use; their text is
    // corrected on leaving instead.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// A box of `maxLines` lines of `maxLength` characters, `shownLines` high.
BoundedLinesEdit *linesBox(const char *name, int shownLines, int maxLines, int maxLength, QWidget *parent)
{
    auto *e = new BoundedLinesEdit(maxLines, maxLength, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setTabChangesFocus(true);
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The height is shownLines line spacings plus the frame and document margins on both sides.
    // The instructions box is three lines high but holds two.
    e->setFixedHeight(QFontMetrics(e->font()).lineSpacing() * shownLines + 2 * e->frameWidth() +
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
    : QDialog(parent), outputs_(std::move(outputs))
{
    // Order matters: the address panel's tab order needs cmdAddressList and txtDelTel to exist,
    // and load needs every box.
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

    // The multi-line boxes keep their lines and line lengths whatever is typed or pasted.
    txtInvoiceTo = linesBox("txtInvoiceTo", kAddressLines, kAddressLines, kAddressLineLength, this);
    txtDeliverTo = linesBox("txtDeliverTo", kAddressLines, kAddressLines, kAddressLineLength, this);
    // This button shows or hides the floating delivery address panel.
    cmdAddressList = button(QStringLiteral("v"), "cmdAddressList", this);
    cmdAddressList->setAccessibleName(QStringLiteral("Delivery addresses"));
    cmdAddressList->setToolTip(QStringLiteral("Show or hide the list of delivery addresses"));
    cmdAddressList->setFixedWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("WW")) + 8);
    txtDelTel = lineBox("txtDelTel", kDelPhoneLength, this);
    txtDelFax = lineBox("txtDelFax", kDelPhoneLength, this);
    txtDelPostCode = lineBox("txtDelPostCode", kDelPostCodeLength, this);
    txtDelPostCode->setFixedWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("00000")) + 16);
    // The order number box has the same length that load cuts the current order's number to.
    txtOrderNo = lineBox("txtOrderNo", kOrderNoMaxLength, this);
    txtOrderedBy = lineBox("txtOrderedBy", kOrderedByLength, this);
    txtCompany = lineBox("txtCompany", kCompanyInputLength, this);
    txtTelephone = lineBox("txtTelephone", kTelephoneLength, this);
    txtInstructions = linesBox("txtInstructions", 3, kInstructionLines, kInstructionLineLength, this);
    // The instructions box asks the window each time, so it always sees the check box and date box
    // as they are now.
    txtInstructions->deliverBy = [this] { return deliverByDate(); };
    chkDeliverBy = new QCheckBox(QStringLiteral("Deliver by:"), this);
    chkDeliverBy->setObjectName(QStringLiteral("chkDeliverBy"));
    dtpDeliverBy = new QDateEdit(this);
    dtpDeliverBy->setObjectName(QStringLiteral("dtpDeliverBy"));
    dtpDeliverBy->setAccessibleName(QStringLiteral("Deliver by date"));
    dtpDeliverBy->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    dtpDeliverBy->setCalendarPopup(true);
    // The minimum date shows the blank special value text. The box starts on it and stays disabled
    // until "Deliver by:" is ticked.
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
        // The filter sees each margin box losing the focus, where marginAfterLeaving corrects its
        // text.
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
    cmdSaveInputs = button(QStringLiteral("Save &Inputs"), "cmdSaveInputs", this);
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
        // Filling the office list in load changes the current index. Those changes are ignored,
        // and load runs the rule once at its end.
        if (!loading_)
            applyOutputRule();
    });
    connect(chkCompanyDetails, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_)
            return;
        // Company details off also unticks and disables the logo; on ticks and enables it. While
        // loading, showInputs sets both boxes itself.
        chkCompanyLogo->setChecked(on);
        chkCompanyLogo->setEnabled(on);
    });
    connect(chkShowDiscounts, &QCheckBox::toggled, this, [this](bool on) {
        // Discounts need prices: ticking discounts ticks prices, and unticking prices unticks
        // discounts. Each handler acts in only one direction, so they cannot set each other off in
        // a loop.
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
        // The signal blocker keeps setDate from emitting dateChanged. updateDeliverBy then runs
        // once, after the box is enabled or disabled. Example: ticked, the phrase for today plus
        // seven days is added; unticked, the date returns to kNoDate and the phrase is taken out.
        dtpDeliverBy->setDate(on ? Clock::today().addDays(7) : kNoDate);
        dtpDeliverBy->setEnabled(on);
        txtInstructions->updateDeliverBy();
    });
    // A new date while the box is ticked replaces the phrase.
    connect(dtpDeliverBy, &QDateEdit::dateChanged, txtInstructions, &BoundedLinesEdit::updateDeliverBy);
    // Clicking into "Deliver to:" puts the address list away.
    txtDeliverTo->installEventFilter(this);
    // Focus events reach the box itself, and mouse presses reach its viewport, so both are
    // watched.
    txtDeliverTo->viewport()->installEventFilter(this);

    connect(cmdSaveInputs, &QPushButton::clicked, this, &frmOrderDetails::SaveInputs);
    connect(cmdSaveOrder, &QPushButton::clicked, this, &frmOrderDetails::SaveOrder);
    connect(cmdEmailOrder, &QPushButton::clicked, this, &frmOrderDetails::EmailOrder);
    connect(cmdPrintOrder, &QPushButton::clicked, this, &frmOrderDetails::PrintOrder);
    // Close rejects; done then writes the address changes.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdEditCompany, &QPushButton::clicked, this, &frmOrderDetails::EditCompany);
    connect(cmdAddressList, &QPushButton::clicked, this, &frmOrderDetails::ToggleAddressList);
}

void frmOrderDetails::buildAddressList()
{
    fraAddresses = new DeliveryAddressPanel(this);
    connect(fraAddresses, &DeliveryAddressPanel::addressChosen, this, &frmOrderDetails::showDeliveryAddress);
    // The panel is a child of the window and floats over it, placed by placeAddressList each time
    // it is shown.
    fraAddresses->hide();
    // In the tab order right after the button that shows it.
    fraAddresses->setTabOrderBetween(cmdAddressList, txtDelTel);
}

// ---- Loading ---------------------------------------------------------------------------------

void frmOrderDetails::load(const QString &orderNumber)
{
    // loading_ is set before any box is filled, so the signals the filling emits run no rules.
    loading_ = true;
    OrderDetailsInputs in;
    DeliveryAddressList addresses;
    try {
        loadOrderDetails(in);
        addresses.load();
        offices_ = loadOffices();
        // Inputs nobody has filled in yet come from the company record; they are stored only by
        // "Save Inputs".
        fillFromCompany(in, readCompany());
    } catch (const db::DbError &e) {
        // Reads after a failing one are skipped. The window still opens, with what was read and
        // defaults for the rest; if the offices were not read, the office list stays empty.
        qCWarning(korOrderDetails) << "order details unreadable:" << e.message();
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The order details could not be read.\n%1").arg(openErrorText(e)));
    }
    // The current order's number; a saved order keeps no more than its first 20 characters.
    in.OrderNo = orderNumber.left(kOrderNoMaxLength);
    showInputs(in);
    // The panel takes over the loaded list from here on.
    fraAddresses->setAddresses(std::move(addresses));

    // Offices are added in offices_ order, so a list index is also an index into offices_;
    // selectedOffice relies on this.
    for (const KorvoOfficeRecord &o : offices_)
        cboOffice->addItem(o.Office);
    // An office that is no longer listed selects nothing: the user picks one again.
    cboOffice->setCurrentIndex(officeIndex(offices_, in.NearestOffice));

    loading_ = false;
    // The rule runs once, after loading_ is cleared, to set the three output buttons from the
    // loaded number and office.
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
    // The logo box is enabled only with company details, as the toggled handler does. That handler
    // is muted while loading.
    chkCompanyLogo->setEnabled(in.CompanyDetails);
    chkShowPrices->setChecked(in.ShowPrices);
    chkShowDiscounts->setChecked(in.ShowDiscounts);
    // The textChanged this emits reaches applyOutputRule, which returns while loading.
    txtOrderNo->setText(in.OrderNo);
    // "Deliver by:" is unticked at this point, so the instructions are bounded without a phrase.
    txtInstructions->setPlainText(
        boundedLines(boxLines(in.DeliveryInstructions), kInstructionLines, kInstructionLineLength));
}

OrderDetailsInputs frmOrderDetails::inputs() const
{
    // Everything is read into a fresh value; box texts go back into the stored line form through
    // storedLines.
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
    // A box still holding too small a number, for example "7" before it lost the focus, is still
    // read as 10.
    in.MarginTop = marginMillimetres(txtMarginTop->text());
    in.MarginLeft = marginMillimetres(txtMarginLeft->text());
    in.CompanyDetails = chkCompanyDetails->isChecked();
    in.CompanyLogo = chkCompanyLogo->isChecked();
    in.ShowPrices = chkShowPrices->isChecked();
    in.ShowDiscounts = chkShowDiscounts->isChecked();
    in.OrderNo = txtOrderNo->text();
    in.DeliveryInstructions = storedLines(txtInstructions->toPlainText());
    // The date is taken whenever the box is ticked; the instructions already carry its phrase.
    if (chkDeliverBy->isChecked())
        in.DeliverBy = dtpDeliverBy->date();
    if (office)
        in.office = *office;
    // This is false only when no office was loaded, including when reading the offices failed.
    in.officeTableHasRows = !offices_.isEmpty();
    return in;
}

const KorvoOfficeRecord *frmOrderDetails::selectedOffice() const
{
    const int i = cboOffice->currentIndex();
    // The pointer points into offices_. An index of -1, or one past the list, gives no office.
    return i >= 0 && i < offices_.size() ? &offices_[i] : nullptr;
}

// ---- Rules -----------------------------------------------------------------------------------

void frmOrderDetails::applyOutputRule()
{
    if (loading_)
        return;
    // Printing and PDF need a number; e-mail also needs an office with an e-mail address.
    const OutputAvailability a = outputAvailability(txtOrderNo->text(), selectedOffice());
    cmdPrintOrder->setEnabled(a.printOrder);
    cmdSaveOrder->setEnabled(a.saveOrder);
    cmdEmailOrder->setEnabled(a.emailOrder);
}

std::optional<QDate> frmOrderDetails::deliverByDate() const
{
    // No phrase while unticked, or while the date is still at kNoDate.
    if (chkDeliverBy->isChecked() && dtpDeliverBy->date() != kNoDate)
        return dtpDeliverBy->date();
    return std::nullopt;
}

bool frmOrderDetails::eventFilter(QObject *watched, QEvent *event)
{
    // Example: leaving a margin box that holds "5" sets it to "10". The text is set only when it
    // changes.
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
    // The event always goes on, so the boxes still get their focus changes and clicks.
    return QDialog::eventFilter(watched, event);
}

// ---- Commands --------------------------------------------------------------------------------

void frmOrderDetails::SaveInputs()
{
    try {
        // A failure is reported and the window stays open with its inputs.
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
    // A null output stands for a command this version lacks; the user is told so and nothing else
    // happens.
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
    // Each output gets the inputs as the boxes hold them at the moment of the click.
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
    // A company record that cannot be read stops the printing; the window stays open.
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
        // With details missing, the window closes and asks for the company window.
        // ShowOrderDetails opens it once this window is gone.
        MessageBox::warning(this, QString::fromLatin1(kCompanyIncompleteCaption), companyIncompleteText());
        companyDetailsWanted_ = true;
        // reject goes through done, so the address changes are still written.
        reject();
        return;
    }
    runOutput(outputs_.printOrder, QStringLiteral("Printing the order"), inputs(), this);
}

// The company window opens over this one without closing it.
void frmOrderDetails::EditCompany() { ShowCompany(this); }

void frmOrderDetails::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc puts the address list away first; while a new address is being typed it does
        // nothing at all.
        if (newAddressOpen() || fraAddresses->table()->isEditing()) {
            // While a new address is typed or a table edit is open, Esc is swallowed here so the
            // window does not close.
            event->accept();
            return;
        }
        if (addressListShown()) {
            hideAddressList();
            event->accept();
            return;
        }
    }
    // Any other key, and Esc with the list hidden, go to QDialog; there Esc rejects the window.
    QDialog::keyPressEvent(event);
}

void frmOrderDetails::done(int result)
{
    // The first call commits and writes; any later call returns at once, so the addresses are
    // written once per window.
    if (closing_)
        return;
    closing_ = true;
    // The open edit is committed before writing, so text still in a cell is included.
    fraAddresses->commitEdit();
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
    // The panel is placed before it is shown. raise puts it above the inputs laid out below
    // "Deliver to:", and enter gives it the focus.
    placeAddressList();
    fraAddresses->show();
    fraAddresses->raise();
    fraAddresses->enter();
}

void frmOrderDetails::hideAddressList()
{
    // The edit is committed before hiding, so text typed into a cell is kept.
    fraAddresses->commitEdit();
    fraAddresses->hide();
}

void frmOrderDetails::placeAddressList()
{
    // Example: say twipsToPixelsX(6000) gives 400, and "Deliver to:" sits at (300, 40), 250 by 80,
    // in a window 700 wide. The width is min(max(250, 400), 692) = 400. x is max(4, min(300, 296))
    // = 296. y is 119 + 2 = 121.
    const QRect box(txtDeliverTo->mapTo(this, QPoint(0, 0)), txtDeliverTo->size());
    const int width = std::min(std::max(box.width(), twipsToPixelsX(6000)), this->width() - 8);
    const int x = std::max(4, std::min(box.left(), this->width() - width - 4));
    const int y = box.bottom() + 2;
    // The height is what fits below y, kept between twipsToPixelsY(1200) and twipsToPixelsY(2800).
    const int height = std::max(twipsToPixelsY(1200), std::min(twipsToPixelsY(2800), this->height() - y - 4));
    fraAddresses->setGeometry(x, y, width, height);
}

void frmOrderDetails::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A shown panel follows "Deliver to:" when the window changes size.
    if (addressListShown())
        placeAddressList();
}

void frmOrderDetails::showDeliveryAddress(const DeliveryAddress &address)
{
    // The stored lines are turned into box lines. The box's own bounds then cut the address to
    // four lines of 30.
    txtDeliverTo->setPlainText(boxLines(address.DeliveryAddr));
    txtDelTel->setText(address.Telephone);
    txtDelFax->setText(address.Fax);
    txtDelPostCode->setText(address.PostCode);
}

void frmOrderDetails::AddAddress()
{
    // The panel is shown first, so the new row is seen as it is typed.
    if (!addressListShown())
        ToggleAddressList();
    fraAddresses->addAddress();
}

void frmOrderDetails::DeleteAddress() { fraAddresses->deleteAddress(); }

void frmOrderDetails::writeAddressChanges()
{
    try {
        // After a failure the message is shown and the window still closes.
        fraAddresses->addresses().write();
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
        // The window lives in its own block, so it is gone before the company window opens.
        frmOrderDetails dlg(outputs, orderNumber, parent);
        dlg.exec();
        companyWanted = dlg.companyDetailsWanted();
    }
    if (companyWanted)
        ShowCompany(parent);
}

}  // namespace kor

#include "moc_frmOrderDetails.cpp"
