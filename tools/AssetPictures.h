#pragma once
// The launcher's pictures, drawn by the program itself: the Korvo logo and the seven slideshow
// pictures of timber connectors. Each is drawn in its own logical size (slides 240 x 180, logo
// 240 x 60) and can be rendered at any scale (the documents use sharper copies).
#include <QImage>
#include <QString>

namespace korassets {

constexpr int kSlideCount = 7;
constexpr int kSlideWidth = 240;
constexpr int kSlideHeight = 180;
constexpr int kLogoWidth = 240;
constexpr int kLogoHeight = 60;

// The caption shown on slide `index` (0..6).
QString slideCaption(int index);
QImage drawSlide(int index, double scale = 1.0);
QImage drawLogo(double scale = 1.0);
// The program's icon (the logo's emblem), `size` pixels square.
QImage drawIcon(int size);

}  // namespace korassets
