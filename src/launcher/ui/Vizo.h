#pragma once
// The launcher window: the manufacturer's pictures, the version line and the table of entries
// (documents, the sales order creator, product-data update, company discounts, contacts, exit).
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace kor {
class BackgroundFileCheck;
}

class QLabel;
class QTableWidget;
class QTimer;

class Vizo : public QWidget {
    Q_OBJECT
public:
    explicit Vizo(QWidget *parent = nullptr);
    ~Vizo() override;

    // True from the moment the launcher loads until the start procedure has finished.
    bool bLoading = false;

    // Acts on a click on the entry table's cell (row, column).
    void activateCell(int row, int column);
    // Every second a new picture; runs while the launcher is the active window.
    int pictureCounter() const { return pictureCounter_; }
    bool slideshowRunning() const;
    void showNextPicture();

    QTableWidget *entryTable() const { return table_; }

    // How this launcher opens the sales order creator: returns the new creator, or null when it
    // could not open; `bringBackOrder` asks it to bring back the order kept at start-up instead of
    // starting empty. Until it is set the entry says the creator is not available.
    void setCreatorFactory(std::function<QWidget *(bool bringBackOrder)> factory);
    // The start kept the quantities of an order a creator that died was making: the first creator
    // this launcher opens brings it back.
    void setOrderToBringBack(bool kept) { orderToBringBack_ = kept; }
    // The creator this launcher opened, while it is open. There is one at a time: asking for it
    // again brings it forward.
    QWidget *openCreatorWindow() const { return creator_; }
    // The start left the damage check of the price list at `path` to run beside the launcher:
    // every entry that may write to the file waits for its verdict, and a damaged file is named
    // to the user and ends the program before anything is written to it.
    void checkFileBeside(const QString &path);
    // How documents are opened and programs started (tests replace them).
    static void setOpenDocumentHook(std::function<bool(const QString &path)> hook);
    static void setStartProgramHook(std::function<bool(const QString &program, QString *error)> hook);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildEntryTable();
    void showPicture(int index);
    void startProgram(const QString &program);
    void openCreator();
    void bringCreatorForward();
    // Waits for the check of the file; false (the user told, the program ending) when it is damaged.
    bool fileSound();
    void fileChecked(const QString &damage);

    QLabel *logo_ = nullptr;
    QLabel *picture_ = nullptr;
    QLabel *edition_ = nullptr;
    QLabel *version_ = nullptr;
    QLabel *notice_ = nullptr;
    QTableWidget *table_ = nullptr;
    QTimer *slideshow_ = nullptr;
    int pictureCounter_ = 0;
    std::function<QWidget *(bool bringBackOrder)> creatorFactory_;
    bool orderToBringBack_ = false;
    QPointer<QWidget> creator_;
    bool openingCreator_ = false;
    std::unique_ptr<kor::BackgroundFileCheck> fileCheck_;
    QString fileCheckPath_;
    bool fileDamaged_ = false;
};
