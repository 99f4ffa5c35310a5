// korassets: draws the launcher's pictures and writes the documents the launcher and the order
// creator open, at build time.
//
//   korassets pictures OUTDIR
//       logo.png and slide0.png .. slide6.png into OUTDIR.
//   korassets guide TEMPLATE.html KorList.db OUT.pdf
//       The product guide; the range overview is read from the price-list database.
//   korassets pricelist KorList.db OUT.pdf
//       The trade price list (list prices) of the price-list database.
//   korassets contacts KorList.db OUT.pdf
//       The sales offices' contact details of the price-list database.
//   korassets help TEMPLATE.html OUT.pdf
//       The sales order creator's help document.
//   korassets icons OUTDIR
//       The program's icon at the desktop theme's usual sizes: OUTDIR/<n>x<n>/korlist.png.
//   korassets printlogo OUT.png
//       The logo for printed documents: four times the launcher's size, its resolution set so
//       that it prints 2250 twips (about 40 mm) wide.
//
// Runs without a display: the offscreen platform is chosen before the application starts.
#include "AssetDocuments.h"
#include "AssetPictures.h"

#include <QDir>
#include <QGuiApplication>

#include <cmath>
#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: korassets pictures OUTDIR\n"
                 "       korassets guide TEMPLATE.html KorList.db OUT.pdf\n"
                 "       korassets pricelist KorList.db OUT.pdf\n"
                 "       korassets contacts KorList.db OUT.pdf\n"
                 "       korassets help TEMPLATE.html OUT.pdf\n"
                 "       korassets icons OUTDIR\n"
                 "       korassets printlogo OUT.png\n");
    return 2;
}

int pictures(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    QDir dir(args[0]);
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "korassets: cannot create %s\n", qPrintable(args[0]));
        return 1;
    }
    bool ok = korassets::drawLogo().save(dir.filePath(QStringLiteral("logo.png")));
    ok = korassets::drawIcon(256).save(dir.filePath(QStringLiteral("korlist.png"))) && ok;
    for (int i = 0; i < korassets::kSlideCount; ++i)
        ok = korassets::drawSlide(i).save(dir.filePath(QStringLiteral("slide%1.png").arg(i))) && ok;
    if (!ok)
        std::fprintf(stderr, "korassets: cannot write the pictures into %s\n", qPrintable(args[0]));
    return ok ? 0 : 1;
}

int icons(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    bool ok = true;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QDir dir(QStringLiteral("%1/%2x%2").arg(args[0]).arg(size));
        ok = dir.mkpath(QStringLiteral(".")) && korassets::drawIcon(size).save(dir.filePath(QStringLiteral("korlist.png"))) && ok;
    }
    if (!ok)
        std::fprintf(stderr, "korassets: cannot write the icons into %s\n", qPrintable(args[0]));
    return ok ? 0 : 1;
}

int printLogo(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    QImage logo = korassets::drawLogo(4.0);
    // 2250 twips are 2250 / 1440 inches.
    const int dotsPerMeter = int(std::lround(logo.width() / (2250.0 / 1440.0) / 0.0254));
    logo.setDotsPerMeterX(dotsPerMeter);
    logo.setDotsPerMeterY(dotsPerMeter);
    if (!logo.save(args[0])) {
        std::fprintf(stderr, "korassets: cannot write %s\n", qPrintable(args[0]));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString cmd = args.takeFirst();
    if (cmd == QLatin1String("pictures"))
        return pictures(args);
    if (cmd == QLatin1String("icons"))
        return icons(args);
    if (cmd == QLatin1String("printlogo"))
        return printLogo(args);
    QString error;
    bool ok = false;
    if (cmd == QLatin1String("guide") && args.size() == 3)
        ok = korassets::writeProductGuide(args[0], args[1], args[2], &error);
    else if (cmd == QLatin1String("pricelist") && args.size() == 2)
        ok = korassets::writeTradePriceList(args[0], args[1], &error);
    else if (cmd == QLatin1String("contacts") && args.size() == 2)
        ok = korassets::writeOfficeContacts(args[0], args[1], &error);
    else if (cmd == QLatin1String("help") && args.size() == 2)
        ok = korassets::writeCreatorHelp(args[0], args[1], &error);
    else
        return usage();
    if (!ok)
        std::fprintf(stderr, "korassets: %s\n", qPrintable(error));
    return ok ? 0 : 1;
}
