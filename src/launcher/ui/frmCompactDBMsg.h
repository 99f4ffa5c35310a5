#pragma once
#include <QWidget>

// The small borderless window shown while a large database is cleaned up at start-up.
class frmCompactDBMsg : public QWidget {
    Q_OBJECT
public:
    explicit frmCompactDBMsg(QWidget *parent = nullptr);
};
