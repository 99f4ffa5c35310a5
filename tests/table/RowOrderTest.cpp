// The table model's row-order layer on its own: the hidden set and the maps between stored rows
// and the rows a view sees.
#include "table/RowOrder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kor;

namespace {

// Every stored row maps to its view row and back; hidden rows map to none.
void expectConsistent(const RowOrder &o)
{
    int shown = 0;
    for (int r = 0; r < o.count(); ++r) {
        if (o.isHidden(r)) {
            EXPECT_EQ(o.viewRowOf(r), -1) << r;
        } else {
            EXPECT_EQ(o.viewRowOf(r), shown) << r;
            EXPECT_EQ(o.sourceRowOf(shown), r) << r;
            ++shown;
        }
    }
    EXPECT_EQ(o.shownCount(), shown);
    EXPECT_EQ(o.sourceRowOf(shown), -1);
    EXPECT_EQ(o.sourceRowOf(-1), -1);
    EXPECT_EQ(o.viewRowOf(o.count()), -1);
}

struct OrderCase {
    const char *name;
    std::function<void(RowOrder &)> change;
    QVector<int> shown;  // source rows in view order
};

void PrintTo(const OrderCase &c, std::ostream *os) { *os << c.name; }

class RowOrderCases : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RowOrderCases, ShownRowsFollowTheHiddenSet)
{
    RowOrder o;
    o.reset(5);
    GetParam().change(o);
    o.rebuild();
    expectConsistent(o);
    // Compared as standard vectors: Qt's own list comparison hands memcmp a null pointer when
    // both lists are empty, which the undefined-behaviour checker rightly reports.
    const auto &shown = o.shownRows();
    const auto &expected = GetParam().shown;
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.end()), std::vector<int>(expected.begin(), expected.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowOrderCases,
    ::testing::Values(
        OrderCase{"all_shown", [](RowOrder &) {}, {0, 1, 2, 3, 4}},
        OrderCase{"one_hidden", [](RowOrder &o) { EXPECT_TRUE(o.setHidden(2, true)); }, {0, 1, 3, 4}},
        OrderCase{"same_state", [](RowOrder &o) { EXPECT_FALSE(o.setHidden(2, false)); }, {0, 1, 2, 3, 4}},
        OrderCase{"all_hidden", [](RowOrder &o) { o.setAllHidden(true); }, {}},
        OrderCase{"by_rule", [](RowOrder &o) { o.setVisible([](int r) { return r > 2; }); }, {3, 4}},
        OrderCase{"permuted",
                  [](RowOrder &o) {
                      o.setHidden(0, true);
                      o.permute({4, 3, 2, 1, 0});  // the hidden row is last now
                  },
                  {0, 1, 2, 3}},
        OrderCase{"removed",
                  [](RowOrder &o) {
                      o.setHidden(3, true);
                      o.remove(1);  // rows after it move up: the hidden row is row 2 now
                  },
                  {0, 1, 3}},
        OrderCase{"appended",
                  [](RowOrder &o) {
                      o.setAllHidden(true);
                      o.rebuild();
                      EXPECT_EQ(o.append(), 0);
                  },
                  {5}},
        OrderCase{"emptied", [](RowOrder &o) { o.reset(0); }, {}}),
    [](const ::testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

TEST(RowOrder, AppendKeepsTheMapsWithoutARebuild)
{
    RowOrder o;
    o.reset(2);
    o.setHidden(0, true);
    o.rebuild();
    EXPECT_EQ(o.append(), 1);
    EXPECT_EQ(o.append(), 2);
    expectConsistent(o);
    EXPECT_EQ(o.shownRows(), (QVector<int>{1, 2, 3}));
}

}  // namespace
