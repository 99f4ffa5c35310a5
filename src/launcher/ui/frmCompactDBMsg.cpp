/*
 * Builds a borderless notice window that stays on top: one bold, centred, 12-point label in padded
 * margins, sized to its text and centred on the primary screen.
 */
#include "launcher/ui/frmCompactDBMsg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

frmCompactDBMsg::frmCompactDBMsg(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmCompactDBMsg"));
    // The notice appears without taking focus from the window that is active.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *label = new QLabel(QStringLiteral("Cleaning up the database.  Please wait..."), this);
    label->setObjectName(QStringLiteral("lblMessage"));
    QFont f = label->font();
    f.setPointSize(12);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->addWidget(label);
    setStyleSheet(QStringLiteral("frmCompactDBMsg { border: 1px solid palette(dark); }"));
    adjustSize();
    // Centring uses the size adjustSize just set. With no primary screen, the window keeps its
    // default position.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

#include "moc_frmCompactDBMsg.cpp"
