#pragma once
// The page component every printed, previewed or PDF document is built with: the order form, the
// order listing, the prices update table (and the price list and history as they come).
//
// A ReportPage lays the document out while it is being built, in twips (1/1440 inch) from the
// paper's top left corner: text flows from a current position, lines and pictures go where the
// caller puts them, and tables break across pages with their heading repeated on each page. Every
// page is recorded as a list of drawing operations. A page is finished when the next one begins:
// it is then kept in the ReportDocument that EndDoc hands over, to be drawn on any paint device (a
// printer, a PDF file, a preview), or handed at once to a page sink (report/ReportWriter.h) that
// draws it and lets it go, so a long document never holds more than its current page.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QIODevice;
class QPainter;
class QPrinter;

namespace kor {

class ReportPageSink;
class ReportTextRuns;

// Twips of a measure: a number with a unit ("1cm", "1.5cm", "30mm", "1in", "12pt") or bare twips
// ("567", "567tw"). No value for a text that is not a measure.
std::optional<double> twipsOf(const QString &measure);
constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerMm = kTwipsPerInch / 25.4;

// A margin or a position given as twips or as a measure text. A text that is not a measure counts
// as 0 (and is logged).
class Measure {
public:
    Measure(double twips) : twips_(twips) {}  // NOLINT: twips convert implicitly, as callers pass them
    Measure(int twips) : twips_(twips) {}     // NOLINT
    Measure(const QString &text);             // NOLINT
    Measure(const char *text);                // NOLINT
    double twips() const { return twips_; }

private:
    double twips_ = 0;
};

// Why a document could not be written or printed: a number (the file error, or -1 for the painter)
// and a description for the user.
struct ReportError {
    int number = 0;
    QString description;
};

// A finished document: pages of drawing operations in twips.
class ReportDocument {
public:
    struct Text {
        double x = 0;
        double baseline = 0;
        int font = 0;  // index into fonts()
        QString text;
    };
    struct Line {
        QLineF line;
        double width = 10;  // twips
    };
    struct Fill {
        QRectF rect;
        QColor colour;
    };
    struct Picture {
        QRectF rect;
        int picture = 0;  // index into pictures()
    };
    using Operation = std::variant<Text, Line, Fill, Picture>;
    struct Page {
        std::vector<Operation> operations;
    };

    const std::vector<Page> &pages() const { return pages_; }
    int pageCount() const { return int(pages_.size()); }
    QSizeF pageSize() const { return pageSize_; }  // twips
    // Fonts have their size as a pixel size in twips (20 per point).
    const std::vector<QFont> &fonts() const { return fonts_; }
    const std::vector<QImage> &pictures() const { return pictures_; }
    QString title() const { return title_; }
    void setTitle(const QString &title) { title_ = title; }

    // The texts of a page, top to bottom and left to right, one line per text run (tests and
    // diagnostics read a page this way).
    QStringList pageTexts(int page) const;
    static QStringList pageTexts(const Page &page);

    // Draws one page with `painter`, whose device shows the whole paper with its origin at the
    // top left corner.
    void drawPage(QPainter &painter, int page) const;
    // The same for a page whose operations name this document's fonts and pictures (a page
    // handed to a sink while the document is made); `texts`, when given, draws the texts (a
    // writer's texts drawn again and again).
    void drawPage(QPainter &painter, const Page &page, ReportTextRuns *texts = nullptr) const;
    // Sends the pages (the range the printer was given, else all) to `printer`: A4, full page.
    // `pageDone` hears of each page sent (a long document keeps its window answering).
    bool print(QPrinter &printer, ReportError *error = nullptr,
               const std::function<void(int done, int total)> &pageDone = {}) const;
    // Writes the document as a PDF file. The file appears only once it is complete: a failure
    // leaves whatever stood at `path` before (or nothing) and no temporary file.
    [[nodiscard]] bool writePdf(const QString &path, ReportError *error = nullptr) const;
    // The PDF as bytes (the same as writePdf writes).
    bool writePdf(QIODevice &device, ReportError *error = nullptr) const;
    // Hands every page to `sink` in turn; false when the sink refused one.
    bool sendPages(ReportPageSink &sink) const;
    // One page as a picture, `dotsPerInch` resolution, on white.
    QImage pageImage(int page, double dotsPerInch) const;

private:
    friend class ReportPage;
    std::vector<Page> pages_;
    std::vector<QFont> fonts_;
    std::vector<QImage> pictures_;
    QSizeF pageSize_;
    QString title_;
};

// Builds a ReportDocument. Positions are twips from the paper's edges; X is where the next text
// starts, Y the top of the current line.
class ReportPage {
public:
    enum class Align { Left, Centre, Right };
    struct Column {
        Align align = Align::Left;
        double width = 0;  // twips
    };

    // Without a sink the pages are kept in the document EndDoc hands over; with one, each page goes
    // to `sink` as soon as it is finished (the next page begun, or EndDoc) and is forgotten. The
    // sink outlives the page component.
    explicit ReportPage(ReportPageSink *sink = nullptr);
    ~ReportPage();
    ReportPage(const ReportPage &) = delete;
    ReportPage &operator=(const ReportPage &) = delete;

    // ---- Document ----------------------------------------------------------------------------
    // Starts a new, empty document on page 1 (paper size and margins set before it apply).
    void StartDoc();
    // Ends the document (and a table left open) and hands it over; the page is empty afterwards.
    // With a sink the last page goes to the sink and the document holds no pages.
    ReportDocument EndDoc();
    bool inDocument() const { return inDoc_; }
    // Whether the sink refused a page (its writer failed): no further page is handed over, and
    // whoever lays the document out may stop.
    bool stopped() const { return stopped_; }

    void setPaperA4();
    void setMargins(Measure left, Measure right, Measure top, Measure bottom);
    double marginLeft() const { return left_; }
    double marginRight() const { return right_; }
    double marginTop() const { return top_; }
    double marginBottom() const { return bottom_; }
    double pageWidth() const { return paper_.width(); }
    double pageHeight() const { return paper_.height(); }

    // Printed on every page, at its head: left, centre and right parts separated by "|"; "%d"
    // becomes the page number and "\n" breaks a line inside a part.
    void setRunningText(const QString &text) { running_ = text; }
    void setTitle(const QString &title);

    // ---- Font --------------------------------------------------------------------------------
    void setFont(const QString &name, double points, bool bold);
    void setFontName(const QString &name);
    void setFontSize(double points);
    void setFontBold(bool bold);
    QString fontName() const { return fontName_; }
    double fontSize() const { return fontPoints_; }
    bool fontBold() const { return fontBold_; }

    // ---- Text --------------------------------------------------------------------------------
    // Prints at the current position without ending the line; "\n" inside starts a new line. Text
    // that would pass the right margin continues on the next line.
    void text(const QString &text);
    // Prints and ends the line; an empty paragraph leaves a blank line.
    void paragraph(const QString &text = QString());
    double currentX() const { return x_; }
    void setCurrentX(double x) { x_ = x; }
    double currentY() const { return y_; }
    // Width of a text in the current font (the widest line of a text with line breaks).
    double textWidth(const QString &text);
    int currentPage() const { return pageNumber_; }

    // ---- Drawing -----------------------------------------------------------------------------
    void drawLine(double x1, double y1, double x2, double y2);
    void drawPicture(const QImage &picture, double x, double y, double width, double height);

    // ---- Tables ------------------------------------------------------------------------------
    // A table starts on a line of its own at the left margin. Each row comes with the table's
    // format ("^+10mm|<+30mm|>+30mm": alignment "<" left, "^" centred, ">" right, an optional "+",
    // and the width), its heading ("|" between headings; empty: no heading row) and its cells.
    // The heading of the first row is the table's heading, printed above the rows and again at the
    // top of each further page. Cells wrap inside their column; a word wider than its column is
    // set in a smaller size. The heading row is set in one size: where a heading word does not fit
    // its column, the column grows (the "+" of its format) by the room the other columns do not
    // need for their headings and the first row's words, so the table keeps its width; only when
    // that room is not enough is the whole heading row set smaller, in one size.
    void startTable();
    void addTableRow(const QString &format, const QString &heading, const QString &row);
    // The same with the cells given one by one, for cell texts that may hold a "|".
    void addTableRow(const QString &format, const QStringList &heading, const QStringList &rowCells);
    // A whole table at once (a table left open is ended first): its columns, stretched or narrowed
    // in proportion to `width` twips when that is above 0, are fitted to the heading and to the
    // words of every row, so a column whose widest word (a figure, a code) does not fit grows by
    // the room the others do not need, and the table keeps its width. Only a word the whole table
    // has no room for is set smaller. The table stays open for endTable.
    void addTableRows(const QString &format, const QStringList &heading, const std::vector<QStringList> &rows,
                      double width = 0);
    // The room between a cell's edges and its text, left and right, of the tables laid out next
    // (40 twips unless set).
    void setTableCellPadding(double twips) { cellPadX_ = twips; }
    double tableCellPadding() const { return cellPadX_; }
    // The background of the rows added next (an invalid colour, the default: none).
    void setTableRowBackground(const QColor &colour) { rowBack_ = colour; }
    void endTable();
    // The columns of a format string; a malformed column is logged and gets 1440 twips.
    static std::vector<Column> parseFormat(const QString &format);
    // The widths of the open table's columns as laid out (after the heading was fitted), twips.
    std::vector<double> tableColumnWidths() const;

    // The lines of a text inside `width` twips in the current font: its own line breaks, then
    // words moved to the next line where they do not fit; a word wider than the width is cut.
    QStringList wrapText(const QString &text, double width);

private:
    struct FontEntry;
    // A table cell: its lines and the font entry it is set in.
    struct Cell {
        QStringList lines;
        int font = 0;
    };
    int fontIndex();
    int fontEntryFor(const QString &name, double points, bool bold);
    const FontEntry &currentFont();
    void touchLine();
    void newLine();
    void newPage();
    void emitRun(const QString &run);
    void addText(double x, double top, const FontEntry &font, const QString &text);
    void placeTableHeading();
    void closeTableSegment();
    std::vector<Cell> layCells(const QStringList &texts);
    // Fits the open table's columns to its heading and `rows`: a column grows for its heading
    // words, and for the rows' words too with `growForRows`; the others give what they can spare.
    void fitColumns(const std::vector<QStringList> &rows, bool growForRows);
    void placeRow(const QStringList &rowCells, bool first);
    std::vector<Cell> layHeading();
    double rowHeight(const std::vector<Cell> &cells) const;
    void drawRow(const std::vector<Cell> &cells, double top, double height, bool centred);
    // Ends the current page: its running text, then to the sink or into the document.
    void finishPage();
    void addRunningText(ReportDocument::Page &page, int number);
    ReportDocument::Page &page() { return page_; }

    ReportPageSink *sink_ = nullptr;
    ReportDocument doc_;
    ReportDocument::Page page_;  // the page being made
    int pageNumber_ = 0;
    bool stopped_ = false;
    std::deque<FontEntry> fontEntries_;  // a deque: entries stay where they are as fonts are added
    QSizeF paper_;
    double left_ = 1440, right_ = 1440, top_ = 1440, bottom_ = 1440;
    QString running_;
    QString title_;
    QString fontName_ = QStringLiteral("Arial");
    double fontPoints_ = 10;
    bool fontBold_ = false;
    int font_ = -1;  // index of the current font entry; -1 until used

    bool inDoc_ = false;
    double x_ = 0, y_ = 0;
    double lineHeight_ = 0;  // tallest font used on the current line
    bool lineStarted_ = false;

    // The open table.
    bool inTable_ = false;
    std::vector<Column> columns_;
    QString formatText_;
    QStringList heading_;
    int headingFont_ = -1;  // the one font entry of the heading row
    double cellPadX_ = 40;
    double segmentTop_ = 0;
    bool segmentHasRows_ = false;
    QColor rowBack_;
};

}  // namespace kor
