// The order details' rules and storage without the window: the deliver-by phrase, the margins,
// which outputs are offered, the inputs taken from the company record, the remembered inputs and
// the delivery addresses (written all together or not at all).
#include "data/Database.h"
#include "DbFixture.h"
#include "orderdetails/OrderDetails.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kor;

namespace {

// ---- Rules -------------------------------------------------------------------------------------

TEST(DeliverByPhrase, ChangingTheDateReplacesThePhraseAtTheEnd)
{
    // The two dates give phrases that differ, so a replacement shows in the text. The phrase has
    // the date as day, short month name and year, and it starts with a space, so even on empty
    // instructions it begins with one.
    const QDate christmas(2024, 12, 25), newYear(2025, 1, 1);
    EXPECT_EQ(deliverByPhrase(christmas), " Deliver goods by 25-Dec-2024.");

    // Each case is the instructions before the change, the date chosen (nullopt when the
    // deliver-by date is switched off) and the text withDeliverBy must return.
    struct Case {
        const char *instructions;
        std::optional<QDate> date;
        const char *expected;
    } cases[] = {
        {"", christmas, " Deliver goods by 25-Dec-2024."},
        {"Ring first.", christmas, "Ring first. Deliver goods by 25-Dec-2024."},
        {"Ring first. Deliver goods by 25-Dec-2024.", newYear, "Ring first. Deliver goods by 01-Jan-2025."},
        // A line typed after the phrase stays; the phrase goes to the end.
        {"Ring first. Deliver goods by 25-Dec-2024.\r\nGate code 12", newYear,
         "Ring first.\r\nGate code 12 Deliver goods by 01-Jan-2025."},
        {"Ring first. Deliver goods by 25-Dec-2024.", std::nullopt, "Ring first."},
        {"No phrase here.", std::nullopt, "No phrase here."},
    };
    // The cases cover empty text, a phrase appended, a phrase given a new date, a phrase in the
    // middle moved after the line that follows it, a phrase removed when there is no date, and
    // text without a phrase left alone when there is no date.
    for (const Case &c : cases)
        EXPECT_EQ(withDeliverBy(QString::fromLatin1(c.instructions), c.date), QString::fromLatin1(c.expected))
            << c.instructions;

    // Two changes in a row leave exactly one phrase, with the latest date.
    const QString twice = withDeliverBy(withDeliverBy(QStringLiteral("Side door."), christmas), newYear);
    // The second call gets the output of the first, so it has to find and drop the Christmas
    // phrase before it appends the New Year one. A count of one shows the old phrase did not stay
    // beside the new one.
    EXPECT_EQ(twice.count(QStringLiteral("Deliver goods by")), 1);
    EXPECT_TRUE(twice.endsWith(QStringLiteral(" Deliver goods by 01-Jan-2025."))) << qPrintable(twice);
}

// Each case checks two results for one typed text: the text left in the box once focus leaves it,
// and the whole millimetres used. Text that does not parse, or that is below ten, becomes "10" and
// 10.
TEST(Margins, BelowTenBecomesTen)
{
    struct Case {
        const char *typed;
        const char *afterLeaving;
        int millimetres;
    } cases[] = {
        {"5", "10", 10},       {"9.9", "10", 10},    {"", "10", 10},      {"abc", "10", 10},
        {"10", "10", 10},      {"25", "25", 25},     {"12.5", "12.5", 12},  // halves to even
        {"13.5", "13.5", 14},  {"1e30", "1e30", 1000},
    };
    // Text of ten or more stays as typed, but the millimetres are rounded half to even: "12.5"
    // gives 12 and "13.5" gives 14. "1e30" stays as text but comes out as 1000 millimetres.
    for (const Case &c : cases) {
        EXPECT_EQ(marginAfterLeaving(QString::fromLatin1(c.typed)), QString::fromLatin1(c.afterLeaving)) << c.typed;
        EXPECT_EQ(marginMillimetres(QString::fromLatin1(c.typed)), c.millimetres) << c.typed;
    }
}

// The office is passed as a pointer, so the case with no office at all is tested alongside offices
// with and without an e-mail address.
TEST(OutputAvailability, PrintAndPdfNeedAnOrderNumberEmailAlsoAnOfficeWithAnAddress)
{
    // Only the office name, the first field, and the e-mail, the last field, are filled in.
    // Whether e-mail is offered depends on that last field alone.
    const KorvoOfficeRecord withMail{"Brisbane", "", "", "", "brisbane@example.com"};
    const KorvoOfficeRecord withoutMail{"Sydney", "", "", "", ""};
    struct Case {
        const char *orderNo;
        const KorvoOfficeRecord *office;
        bool print, pdf, email;
    } cases[] = {
        {"", &withMail, false, false, false},
        {"A1", nullptr, true, true, false},
        {"A1", &withoutMail, true, true, false},
        {"A1", &withMail, true, true, true},
    };
    // An empty order number switches all three off, even with an office that takes e-mail. A
    // number on its own turns on print and PDF. E-mail also needs a non-null office whose e-mail
    // is not empty.
    for (const Case &c : cases) {
        const OutputAvailability a = outputAvailability(QString::fromLatin1(c.orderNo), c.office);
        EXPECT_EQ(a.printOrder, c.print) << c.orderNo;
        // saveOrder is the PDF output.
        EXPECT_EQ(a.saveOrder, c.pdf) << c.orderNo;
        EXPECT_EQ(a.emailOrder, c.email) << c.orderNo;
    }
}

TEST(FillFromCompany, OnlyWhatNobodyFilledInYet)
{
    CompanyRecord company;
    company.Name = "Acme Trusses";
    company.Address = "1 Mill Road\r\nTownsville";
    company.Telephone = "07 1111";
    company.Fax = "07 2222";

    // Everything is empty except the delivery postcode, so both addresses are filled from the
    // company. The postcode is cleared along with the other delivery details because they are
    // filled together.
    OrderDetailsInputs fresh;
    fresh.DelPostCode = "4810";
    fillFromCompany(fresh, company);
    EXPECT_EQ(fresh.InvoiceTo, company.Address);
    EXPECT_EQ(fresh.DeliverTo, company.Address);
    EXPECT_EQ(fresh.DelTel, "07 1111");
    EXPECT_EQ(fresh.DelFax, "07 2222");
    EXPECT_EQ(fresh.DelPostCode, "");
    EXPECT_EQ(fresh.Company, "Acme Trusses");
    EXPECT_EQ(fresh.Telephone, "07 1111");

    // A delivery address of its own stays, with its numbers.
    OrderDetailsInputs own;
    // A delivery address of its own keeps the delivery phone and the company name as they are. The
    // empty invoice address is still filled from the company.
    own.DeliverTo = "Site 4";
    own.DelTel = "0400";
    own.Company = "Acme (Site)";
    fillFromCompany(own, company);
    EXPECT_EQ(own.InvoiceTo, company.Address);
    EXPECT_EQ(own.DeliverTo, "Site 4");
    EXPECT_EQ(own.DelTel, "0400");
    EXPECT_EQ(own.Company, "Acme (Site)");

    // With an invoice address the delivery details are left alone even when empty.
    OrderDetailsInputs invoiced;
    // A filled invoice address stops the delivery details being filled, even though DeliverTo and
    // DelTel are empty.
    invoiced.InvoiceTo = "PO Box 1";
    fillFromCompany(invoiced, company);
    EXPECT_EQ(invoiced.InvoiceTo, "PO Box 1");
    EXPECT_EQ(invoiced.DeliverTo, "");
    EXPECT_EQ(invoiced.DelTel, "");
}

// ---- Storage -----------------------------------------------------------------------------------

class OrderDetailsStore : public ::testing::Test {
protected:
    // Each test gets a new shared database file in its own temporary folder. The path is kept so
    // that a second connection can open the same file.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = kortest::useNewSharedDatabase(dir.path());
    }
    // The shared connection is closed here, before the QTemporaryDir member is destroyed and its
    // folder removed.
    void TearDown() override { CloseDatabase(); }
    int count(const QString &sql) { return sharedConnection().scalar(sql).toInt(); }

    QTemporaryDir dir;
    QString path;
};

TEST_F(OrderDetailsStore, SavedInputsReadBackAsTheyWereTyped)
{
    // The apostrophes, double quotes and CRLF line breaks check that the text is quoted properly
    // and that line breaks come back unchanged.
    OrderDetailsInputs in;
    in.InvoiceTo = "O'Brien's Timber\r\nPO Box 1";
    in.DeliverTo = "Site 4\r\nMill Road";
    in.DelTel = "07 1";
    in.DelFax = "07 2";
    in.DelPostCode = "4810";
    in.OrderedBy = "Pat \"Red\" O'Neil";
    in.Company = "O'Brien's";
    in.Telephone = "07 3";
    in.NearestOffice = "Sydney";
    in.MarginTop = 12;
    in.MarginLeft = 20;
    in.CompanyDetails = false;
    in.CompanyLogo = false;
    in.ShowPrices = false;
    in.ShowDiscounts = false;
    saveOrderDetails(in);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrderDetails"), 1);

    OrderDetailsInputs back;
    loadOrderDetails(back);
    EXPECT_EQ(back.InvoiceTo, in.InvoiceTo);
    EXPECT_EQ(back.DeliverTo, in.DeliverTo);
    EXPECT_EQ(back.DelTel, in.DelTel);
    EXPECT_EQ(back.DelFax, in.DelFax);
    EXPECT_EQ(back.DelPostCode, in.DelPostCode);
    EXPECT_EQ(back.OrderedBy, in.OrderedBy);
    EXPECT_EQ(back.Company, in.Company);
    EXPECT_EQ(back.Telephone, in.Telephone);
    EXPECT_EQ(back.NearestOffice, in.NearestOffice);
    EXPECT_EQ(back.MarginTop, 12);
    EXPECT_EQ(back.MarginLeft, 20);
    EXPECT_FALSE(back.CompanyDetails);
    EXPECT_FALSE(back.ShowPrices);

    // Saving again updates the one row instead of adding another, and the flags switched back on
    // read back as true.
    in.ShowPrices = true;
    in.CompanyDetails = true;
    saveOrderDetails(in);
    loadOrderDetails(back);
    EXPECT_TRUE(back.ShowPrices);
    EXPECT_TRUE(back.CompanyDetails);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrderDetails"), 1);
}

TEST_F(OrderDetailsStore, AMissingRowIsCreatedAndAStoredMarginBelowTenReadsAsTen)
{
    // With no row, loading changes nothing, so the defaults, such as a top margin of 15, stay.
    sharedConnection().exec("DELETE FROM OrderDetails");
    OrderDetailsInputs none;
    loadOrderDetails(none);
    EXPECT_EQ(none.MarginTop, 15);  // the defaults stand
    // Saving when no row exists inserts one.
    saveOrderDetails(none);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrderDetails"), 1);

    // A stored 0 and a stored NULL both read back as 10, the same floor that typed margins get.
    sharedConnection().exec("UPDATE OrderDetails SET MarginTop = 0, MarginLeft = NULL");
    OrderDetailsInputs low;
    loadOrderDetails(low);
    EXPECT_EQ(low.MarginTop, 10);
    EXPECT_EQ(low.MarginLeft, 10);
}

TEST_F(OrderDetailsStore, OfficesByNameAndAnOfficeThatIsGone)
{
    // The new database holds five offices. Brisbane is at index 1, the name is matched regardless
    // of case, and an unknown name or an empty one gives -1.
    const QVector<KorvoOfficeRecord> offices = loadOffices();
    ASSERT_EQ(offices.size(), 5);
    EXPECT_EQ(officeIndex(offices, "Brisbane"), 1);
    EXPECT_EQ(officeIndex(offices, "brisbane"), 1);
    EXPECT_EQ(officeIndex(offices, "Hobart"), -1);
    EXPECT_EQ(officeIndex(offices, ""), -1);
}

TEST_F(OrderDetailsStore, AddressChangesAreWrittenTogether)
{
    auto &db = sharedConnection();
    // The rows are inserted directly, so the database assigns their IDs.
    db.exec("INSERT INTO DeliveryAddresses (DeliveryAddr, Telephone, Fax, PostCode) VALUES "
            "('Yard 1', '1', '', '4000'), ('Yard 2', '2', '', '4001'), ('Yard 3', '3', '', '4002')");
    const QVector<DeliveryAddress> before = loadDeliveryAddresses();
    ASSERT_EQ(before.size(), 3);
    EXPECT_EQ(before[0].DeliveryAddr, "Yard 1");

    QVector<DeliveryAddress> after = before;
    after[0].Telephone = "11";                             // changed
    after.remove(1);                                       // deleted
    after[1].DeliveryAddr = "";                            // address emptied: not kept
    after.push_back({0, "O'Neil's yard\r\nLot 9", "9", "", "4009"});  // new
    after.push_back({0, "  ", "", "", ""});                // new but empty: not added
    // Four writes are made: the update to Yard 1, the deletions of Yard 2 and of Yard 3 (its
    // address was emptied), and the insert of the new yard. The new row holding only spaces is
    // never written.
    EXPECT_EQ(writeDeliveryAddresses(before, after), 4);

    const QVector<DeliveryAddress> now = loadDeliveryAddresses();
    ASSERT_EQ(now.size(), 2);
    // The changed row keeps its ID, so the change was written as an update and not as a delete
    // followed by an insert.
    EXPECT_EQ(now[0].ID, before[0].ID);
    EXPECT_EQ(now[0].Telephone, "11");
    EXPECT_EQ(now[1].DeliveryAddr, "O'Neil's yard\r\nLot 9");
    EXPECT_EQ(now[1].PostCode, "4009");

    // Nothing changed: nothing written.
    EXPECT_EQ(writeDeliveryAddresses(now, now), 0);
}

TEST_F(OrderDetailsStore, AFailedAddressWriteLeavesTheListAsItWas)
{
    sharedConnection().exec("INSERT INTO DeliveryAddresses (DeliveryAddr) VALUES ('Yard 1'), ('Yard 2')");
    const QVector<DeliveryAddress> before = loadDeliveryAddresses();
    QVector<DeliveryAddress> after = before;
    after[0].DeliveryAddr = "Yard 1 (new gate)";
    after.push_back({0, "Yard 3", "", "", ""});
    // The changed address, the new Yard 3 and the removed Yard 2 give an update, an insert and a
    // delete, in that order.
    after.remove(1);  // the delete comes last, and fails

    // The trigger is TEMP, so it exists only on this second connection. The shared connection used
    // to read the list back is not affected by it.
    db::Connection other;
    kortest::openDatabase(other, path);
    other.exec("CREATE TEMP TRIGGER refuse BEFORE DELETE ON DeliveryAddresses BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The write runs on the other connection. The trigger aborts the delete and DbError is thrown,
    // and the update and insert made before it are undone with it.
    EXPECT_THROW(writeDeliveryAddresses(before, after, &other), db::DbError);

    // Read back through the shared connection, both rows are unchanged and Yard 3 is absent.
    const QVector<DeliveryAddress> now = loadDeliveryAddresses();
    ASSERT_EQ(now.size(), 2);
    EXPECT_EQ(now[0].DeliveryAddr, "Yard 1");
    EXPECT_EQ(now[1].DeliveryAddr, "Yard 2");
}

}  // namespace
