#pragma once
// Small price-list and update databases for the updater's tests, built from the schema scripts,
// and a SyncUi that records what a run reports and answers its questions.
#include "catalogsync/CatalogSync.h"
#include "data/Sqlite.h"
#include "TestSupport.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>

// Readable texts in failure reports.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace synctest {

using kor::db::Params;

// Creates an empty database at `path` from db/<schemaFile>, in WAL mode.
void createDatabase(const QString &path, const char *schemaFile);

// Every row of every table, in key order: two equal dumps mean the same data.
QString dump(const QString &path);
// "ok" when the file opens with the password and passes the integrity check.
QString integrity(const QString &path);

// A price list and an update database in a temporary folder. The price list starts with a
// settings row (prices of 2024-01-10), three sales offices and schema version 25; the update
// database with a settings row of 2024-06-01.
class Catalogue {
public:
    explicit Catalogue(const QString &listName = QStringLiteral("KorList.db"),
                       const QString &updateName = QStringLiteral("KorProducts.db"));
    ~Catalogue();

    QString folder() const { return dir_.path(); }
    QString listPath;
    QString updatePath;
    kor::db::Connection &list() { return *list_; }
    kor::db::Connection &update() { return *update_; }

    // Price list rows; they return the new key.
    qint64 category(const QString &name);
    qint64 product(qint64 categoryId, const QString &name);
    struct ItemSpec {
        qint64 productId = 0;
        QString code = QString();
        double price = 10.0;
        QString group = QString();
        double costPercent = 0;
        double retailPercent = 0;  // all five levels
        bool userDefined = false;
        QString prontoCode = QString();
        QString article = QStringLiteral("Article");
    };
    qint64 item(const ItemSpec &spec);
    void orderLine(qint64 orderId, qint64 itemId, int quantity);
    void favourite(qint64 productId, qint64 itemId);

    // An update row: code, list price, category, product name, group (empty text means NULL).
    struct UpdateRow {
        QString code = QString();
        double price = 10.0;
        QString category = QString();
        QString productName = QString();
        QString group = QString();
        QString prontoCode = QString();
        QString article = QStringLiteral("Article");
        QString packedNumber = QStringLiteral("10");
        QString packedForm = QStringLiteral("Box");
        int sortOrder = 1;
    };
    void updateRow(const UpdateRow &row);
    void updateProduct(const QString &category, const QString &name);

    QVariant listValue(const QString &sql, const Params &params = {});
    void setListDate(const QVariant &date);
    void setUpdateDate(const QVariant &date);

private:
    kortest::TempFolder dir_;
    std::unique_ptr<kor::db::Connection> list_;
    std::unique_ptr<kor::db::Connection> update_;
};

// Records the run's reports; answers questions from a queue (No when empty).
class RecordingUi : public kor::sync::SyncUi {
public:
    struct Message {
        kor::sync::MessageKind kind;
        QString text;
    };
    struct Question {
        QString caption;
        QString text;
    };

    QStringList statuses;
    QList<Message> messages;
    QList<Question> questions;
    QList<bool> answers;
    bool cancel = false;
    qint64 lastProgress = 0;
    qint64 maximum = 0;
    int beeps = 0;
    // Called with every status line; may set `cancel`.
    std::function<void(const QString &)> onStatus;
    // Called with every question before it is answered.
    std::function<void()> onQuestion;
    // Called whenever the run gives the window a turn; may set `cancel`.
    std::function<void()> onEventsRun;

    void setStatus(const QString &text) override;
    void setProgress(qint64 value, qint64 max) override
    {
        lastProgress = value;
        maximum = max;
    }
    void letEventsRun() override
    {
        if (onEventsRun)
            onEventsRun();
    }
    bool cancelRequested() override { return cancel; }
    void showMessage(kor::sync::MessageKind kind, const QString &text) override { messages.append({kind, text}); }
    bool askYesNo(const QString &caption, const QString &text) override;
    void beep() override { ++beeps; }

    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last().text; }
};

}  // namespace synctest
