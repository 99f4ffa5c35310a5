// The basis lock and the password it is earned with, step by step as the creator drives it.
#include "creator/BasisLock.h"
#include "pricing/PriceBasis.h"

#include <gtest/gtest.h>

using namespace kor;
using Reason = BasisLock::Reason;

namespace {

// One basis choice in a sequence; the expected fields are checked after apply.
struct Step {
    int basis;
    Reason reason;
    bool answer;  // the password question's answer, when it is asked
    bool asked;   // expected: the question is asked
    bool locked;  // expected lock afterwards
};

// The trade and retail display options for the case, and the steps applied in order to a single
// lock so each answer carries into the next step.
struct LockCase {
    const char *name;
    int tradePrices;
    int retailPrices;
    std::vector<Step> steps;
};

class BasisLockCases : public ::testing::TestWithParam<LockCase> {};

TEST_P(BasisLockCases, FollowTheDisplayOptionsAndThePassword)
{
    const LockCase &c = GetParam();
    SettingsRecord s = defaultSettings();
    s.TradePrices = c.tradePrices;
    s.RetailPrices = c.retailPrices;
    BasisLock lock;
    int i = 0;
    for (const Step &step : c.steps) {
        // asksPassword is static, decided from basis, reason and settings alone; apply receives
        // true only when asked and answered yes, so an answer with no question counts as no.
        const bool asked = BasisLock::asksPassword(step.basis, step.reason, s);
        EXPECT_EQ(asked, step.asked) << "step " << i;
        lock.apply(step.basis, step.reason, s, asked && step.answer);
        EXPECT_EQ(lock.locked(), step.locked) << "step " << i;
        // Editability must be the exact opposite of the lock for the step's basis.
        EXPECT_EQ(lock.pricesEditable(step.basis, s), !step.locked) << "step " << i;
        ++i;
    }
}

// In these cases a display option of 2 asks for the password, 1 locks without asking and 0 hides
// prices and locks; a reload keeps the earlier outcome without asking again.
INSTANTIATE_TEST_SUITE_P(
    Steps, BasisLockCases,
    ::testing::Values(
        LockCase{"ListIsAlwaysLocked", 2, 2, {{ListBasis, Reason::Chosen, true, false, true}}},
        LockCase{"DisplayWithoutChangeIsLockedWithoutAQuestion", 1, 1,
                 {{CostBasis, Reason::Chosen, true, false, true}, {Retail2Basis, Reason::Chosen, true, false, true}}},
        LockCase{"AllowChangeAsksAndTheAnswerDecides", 2, 2,
                 {{CostBasis, Reason::Chosen, true, true, false}, {Retail1Basis, Reason::Chosen, false, true, true}}},
        LockCase{"AReloadKeepsARefusedPasswordRefused", 2, 2,
                 {{CostBasis, Reason::Chosen, false, true, true}, {CostBasis, Reason::Reloaded, true, false, true}}},
        LockCase{"AReloadKeepsAGivenPasswordGiven", 2, 2,
                 {{CostBasis, Reason::Chosen, true, true, false},
                  {CostBasis, Reason::Reloaded, false, false, false},
                  {CostBasis, Reason::Refreshed, false, false, false}}},
        LockCase{"TradeAllowsChangeRetailDoesNot", 2, 1,
                 {{CostBasis, Reason::Chosen, true, true, false}, {Retail3Basis, Reason::Chosen, true, false, true},
                  {CostBasis, Reason::Reloaded, false, false, false}}},
        LockCase{"HiddenPricesAreLocked", 0, 0, {{Retail5Basis, Reason::Chosen, true, false, true}}}),
    [](const ::testing::TestParamInfo<LockCase> &info) { return std::string(info.param.name); });

// optionsApplied changes the lock without asking: a switch to 2 unlocks and counts the password as
// given, a switch back to 1 locks again, and the list basis stays locked whatever the options.
TEST(BasisLockTest, ChangedDisplayOptionsUnlockWithoutAQuestionOrLockAgain)
{
    SettingsRecord s = defaultSettings();
    s.TradePrices = 1;
    BasisLock lock;
    lock.apply(CostBasis, Reason::Chosen, s);
    ASSERT_TRUE(lock.locked());
    s.TradePrices = 2;  // chosen in the display options window after its own password check
    lock.optionsApplied(CostBasis, s);
    EXPECT_FALSE(lock.locked());
    EXPECT_TRUE(lock.passwordGiven());
    s.TradePrices = 1;
    lock.optionsApplied(CostBasis, s);
    EXPECT_TRUE(lock.locked());
    lock.optionsApplied(ListBasis, s);
    EXPECT_TRUE(lock.locked());
}

}  // namespace
