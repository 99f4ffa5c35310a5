#pragma once
// The look of a product-style table: the ten table colours (resolved) and the two fonts. The
// model answers the colour roles from it; the view draws the header, grid and selection with it.
#include <QColor>
#include <QFont>

namespace kor {

struct TableLook {
    QColor headingBack{255, 255, 160};
    QColor headingFore{Qt::black};
    QColor headingGrid{Qt::gray};
    QColor grid{255, 255, 160};
    QColor textBack{Qt::white};
    QColor textFore{Qt::black};
    QColor alternateBack{240, 240, 240};
    QColor selectedBack{Qt::darkBlue};
    QColor selectedFore{Qt::white};
    QColor tableBack{Qt::lightGray};
    QFont tableFont;
    QFont headerFont;
};

}  // namespace kor
