/*
 * Checks that a font specification string built from a name, a point size and bold and italic
 * flags reads back through the four readers. It also checks that the readers match their words
 * anywhere in the text, in exact case. The colour test shows that stored table colour values
 * resolve either as packed RGB or through a palette role.
 */
#include "table/TableStyle.h"

#include <gtest/gtest.h>

using namespace kor;

TEST(TableStyle, FontSpecificationsAreWrittenAndReadBack)
{
    // Each row pairs the writer's arguments with the exact text expected, so the writer and every
    // reader are checked against one row; a size such as 9.75 keeps its fraction in the text,
    // while 10.0 is written as 10.
    const struct {
        const char *name;
        float size;
        bool bold, italic;
        const char *spec;
    } cases[] = {{"Arial", 10.0f, false, false, "Arial; 10 cp;"},
                 {"Arial", 9.75f, true, true, "Arial; 9.75 cp; Bold; Italic;"},
                 {"MS Sans Serif", 8.25f, true, false, "MS Sans Serif; 8.25 cp; Bold;"},
                 {"Courier New", 10.5f, false, true, "Courier New; 10.5 cp; Italic;"}};
    for (const auto &c : cases) {
        const QString spec = FontSpecification(QString::fromLatin1(c.name), c.size, c.bold, c.italic);
        EXPECT_EQ(spec, QString::fromLatin1(c.spec));
        EXPECT_EQ(GetFontName(spec), QString::fromLatin1(c.name));
        EXPECT_FLOAT_EQ(GetFontSize(spec), c.size);
        EXPECT_EQ(GetFontBold(spec), c.bold);
        EXPECT_EQ(GetFontItalic(spec), c.italic);
    }
    // The readers look for the words anywhere, in exact case.
    EXPECT_TRUE(GetFontBold(QStringLiteral("Arial Bold; 10 cp;")));
    EXPECT_FALSE(GetFontBold(QStringLiteral("Arial; 10 cp; bold;")));
    // Text without a semicolon is taken whole as the name.
    EXPECT_EQ(GetFontName(QStringLiteral("NoSeparator")), QStringLiteral("NoSeparator"));
    // A specification without a size field reads as zero rather than failing.
    EXPECT_FLOAT_EQ(GetFontSize(QStringLiteral("Arial;")), 0.0f);
    EXPECT_FLOAT_EQ(GetFontSize(QString::fromLatin1(kDefaultHeaderFont)), 8.0f);
}

TEST(TableStyle, ColoursResolveRgbAndSystemValues)
{
    QPalette pal;
    pal.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    pal.setColor(QPalette::Active, QPalette::Highlight, QColor(4, 5, 6));
    EXPECT_EQ(resolveColour(kDefaultTableColours[HeadingBackground], pal), QColor(255, 255, 160));
    // A default colour can follow a palette role: the table background takes the palette's Button
    // colour and the selection takes its Highlight.
    EXPECT_EQ(resolveColour(kDefaultTableColours[TableBackground], pal), QColor(1, 2, 3));
    EXPECT_EQ(resolveColour(kDefaultTableColours[SelectedBackground], pal), QColor(4, 5, 6));
    EXPECT_EQ(kDefaultTableColours[TableBackground], 0x8000000Fu);
    // colourValue puts red in the low byte and blue in the third, so 0x12, 0x34, 0x56 gives
    // 0x00563412, and resolving that value gives the same colour back.
    EXPECT_EQ(colourValue(QColor(0x12, 0x34, 0x56)), 0x00563412u);
    EXPECT_EQ(resolveColour(0x00563412u, pal), QColor(0x12, 0x34, 0x56));
    EXPECT_STREQ(kTableColourCaptions[0], "Heading Backgroud");
}
