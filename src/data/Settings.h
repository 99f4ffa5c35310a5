#pragma once
// The settings record: the single row of the Settings table, held in memory for the whole run.
// LoadSettings fills it once at start-up; windows change it and call SaveSettings, which writes
// every field back with one statement.
#include "data/Sqlite.h"

#include <QString>
#include <array>

namespace kor {

struct WorkArea {
    int left = 0;    // twips
    int top = 0;     // twips
    int width = 0;   // twips
    int height = 0;  // twips
};

struct SettingsRecord {
    int IDVisible = 0;
    int ListBoxVisible = 0;
    int PricesBasis = 0;
    QString Password;  // scrambled
    int TradePrices = 0;
    int RetailPrices = 0;
    QString PricesUpdatedOn;  // "DD-MMM-YYYY"
    bool RowHeightSmall = false;
    QString SMTPServer;
    QString sSMTPUser;
    bool bESMTPType = false;
    QString sSMTPPassword;  // scrambled
    QString Sender;
    QString SenderName;
    int SortBy = 0;
    bool ShowStartupPrices = false;
    bool ShowStockOnHand = false;
    bool ShowMinStock = false;
    bool ShowStockDiff = false;
    bool ShowStockWarnings = false;
    bool ShowProductCategory = false;
    bool ShowProductName = false;
    bool ShowProductArticleAndSize = false;
    bool ShowProductCode = false;
    bool ShowProductPackedNumber = false;
    bool ShowProductPackedForm = false;
    std::array<QString, 7> Heading;   // basis names 0..6
    QString TableFont;
    QString HeaderFont;
    // 0x00BBGGRR or 0x80000000 | system colour index. A column without a value keeps the default
    // colour of its slot (the table style's defaults), and a stored 0 is black.
    std::array<quint32, 10> GridColor{0x00A0FFFFu, 0x80000012u, 0x80000010u, 0x00A0FFFFu, 0x80000005u,
                                      0x80000008u, 0x00F0F0F0u, 0x8000000Du, 0x8000000Eu, 0x8000000Fu};
    WorkArea workArea;
};

// The process-wide record.
SettingsRecord &settings();

// Fills `record` from the first row of Settings, column by column: a missing or unreadable
// column leaves its field as it was. `workArea` is the desktop work area in twips (the caller
// measures the screen); an empty rectangle falls back to `screen`.
void LoadSettings(db::Connection &conn, SettingsRecord &record, const WorkArea &workArea, const WorkArea &screen);
// Writes the whole record in one statement (every row of Settings). Returns whether it was stored;
// when not, `failure` (when given) receives what the user is to be told and the caller shows it.
[[nodiscard]] bool SaveSettings(db::Connection &conn, const SettingsRecord &record, QString *failure = nullptr);

// The defaults a new database starts with.
SettingsRecord defaultSettings();

}  // namespace kor
