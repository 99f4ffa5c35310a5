#pragma once
// The one window of beamsizer: three input boxes, the result label and four buttons.
#include <QWidget>
#include <array>
#include <functional>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace beamsizer {

class frmBeamSizer : public QWidget {
    Q_OBJECT
public:
    explicit frmBeamSizer(QWidget *parent = nullptr);
    ~frmBeamSizer() override;

    // Box 0 "Distance L (mm)", 1 "Fulcrum Height (X) (mm)", 2 "Number of Fulcrums (1 or 2)".
    static constexpr int kBoxCount = 3;
    QLineEdit *inputBox(int index) const { return txtInput[size_t(index)]; }
    QLabel *resultLabel() const { return lblResult; }

    // Where "&Print" sends the window's image: by default the default printer. When a file name
    // is set, a PDF file is written there instead (used to check printing without a printer).
    static void setPrintFileName(const QString &pdfFileName);
    // What Compute does to beep: by default the system beep.
    static void setBeepHandler(std::function<void()> handler);

public slots:
    void Compute();
    void PrintWindowImage();
    void ShowSizeTable();
    void ExitProgram();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int boxIndex(QObject *watched) const;
    void reportFailure(const QString &text);

    std::array<QLineEdit *, kBoxCount> txtInput{};
    QLabel *lblResult = nullptr;
    QPushButton *cmdCompute = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdTable = nullptr;
    QPushButton *cmdExit = nullptr;
    QDialog *frmSizeTable = nullptr;
    bool bCentred = false;
};

}  // namespace beamsizer
