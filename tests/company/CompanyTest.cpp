// The company record: values stored exactly as typed, and the completeness rule.
#include "company/Company.h"
#include "data/Database.h"
#include "DbFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kor;

namespace {

class CompanyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ASSERT stops SetUp when no temporary folder could be made, so the database is never
        // created in a folder that does not exist.
        ASSERT_TRUE(dir.isValid());
        kortest::useNewSharedDatabase(dir.path());
    }
    // TearDown runs before the members are destroyed, so the database is closed before
    // QTemporaryDir removes its folder.
    void TearDown() override { CloseDatabase(); }
    QTemporaryDir dir;
};

// The name carries apostrophes and double quotes and the address a CR LF pair; each must come back
// byte for byte, and the Logo, never written, reads back as an empty string.
TEST_F(CompanyTest, ValuesAreStoredAsTyped)
{
    writeCompanyValue("Name", "O'Brien's \"Timber\" Pty");
    writeCompanyValue("Address", "Unit 1\r\nMain Road");
    writeCompanyValue("WarehouseCode", "04");
    const CompanyRecord company = readCompany();
    EXPECT_EQ(company.Name, "O'Brien's \"Timber\" Pty");
    EXPECT_EQ(company.Address, "Unit 1\r\nMain Road");
    EXPECT_EQ(company.WarehouseCode, "04");
    EXPECT_EQ(company.Logo, "");
}

// With the only row deleted, reading gives empty values instead of failing; the first write then
// inserts a row, and the count shows exactly one results.
TEST_F(CompanyTest, AMissingRowIsCreatedOnTheFirstWrite)
{
    sharedConnection().exec("DELETE FROM Company");
    EXPECT_EQ(readCompany().Name, "");
    writeCompanyValue("Code", "XY12345");
    EXPECT_EQ(readCompany().Code, "XY12345");
    EXPECT_EQ(sharedConnection().scalar("SELECT COUNT(*) FROM Company").toInt(), 1);
}

TEST(CompanyRule, FirstMissingItemInTheWindowsOrder)
{
    CompanyRecord company{"Acme", "XY1", "03", "Road", "07 1", "07 2", "", "", "1234"};
    EXPECT_EQ(firstMissingCompanyItem(company, orderDetailsRequiredItems()), "");
    EXPECT_EQ(firstMissingCompanyItem(company, orderPrintRequiredItems()), "");

    // The placeholder text counts as missing, so Name is reported although it is not empty.
    company.Name = "Korvo Customer - enter your company name";
    EXPECT_EQ(firstMissingCompanyItem(company, orderDetailsRequiredItems()), "Name");
    // The match is case-sensitive: the same word in lower case is taken as a real value.
    company.Name = "korvo timber";  // the word in small letters is a real name
    EXPECT_EQ(firstMissingCompanyItem(company, orderDetailsRequiredItems()), "");

    // ABN is asked for only by the print list, so the details list still reports nothing while the
    // print list names it.
    company.ABN = "";
    EXPECT_EQ(firstMissingCompanyItem(company, orderDetailsRequiredItems()), "");  // not asked there
    EXPECT_EQ(firstMissingCompanyItem(company, orderPrintRequiredItems()), "ABN");
    // A field holding just the capitalised placeholder word counts as missing as well, so with ABN
    // filled again the print check reports Fax.
    company.Fax = "Korvo";
    company.ABN = "1";
    EXPECT_EQ(firstMissingCompanyItem(company, orderPrintRequiredItems()), "Fax");
}

}  // namespace
