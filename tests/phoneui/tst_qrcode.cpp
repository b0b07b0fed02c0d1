// QR codes of the phones' links: each one, as an image and as drawn by the
// widget at awkward sizes, is read back by a real decoder (zbarimg).

#include "QrCode.h"
#include "QrCodeView.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A link shaped like a team's; it needs version 4, that is 33 modules a side.
const QString teamLink = u"http://192.168.1.23:8765/t/0123456789abcdef0123456789abcdef"_s;

// What a phone's camera would read from the picture, or an empty text.
QString decoded(const QImage &image)
{
    // The folder and the picture are deleted when this function returns, after zbarimg has
    // finished reading.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"code.png"_s);
    // A picture that cannot be written gives an empty result, so the comparison fails instead of
    // the decoder reading a missing file.
    if (!image.save(path))
        return {};
    QProcess zbar;
    // --raw prints only the data; every symbology is switched off and then QR alone is switched
    // on, so no other barcode type can produce a reading.
    zbar.start(u"zbarimg"_s, { u"--raw"_s, u"-q"_s, u"-Sdisable"_s, u"-Sqrcode.enable"_s, path });
    zbar.waitForFinished(20000);
    // Trimmed to drop the line break that ends zbarimg's output.
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// QRect's right() and bottom() are inclusive, hence <=; alpha is masked off, and any grey left by
// smoothing or scaling makes the check fail.
bool onlyBlackAndWhite(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) & 0xffffff;
            if (pixel != 0 && pixel != 0xffffff)
                return false;
        }
    }
    return true;
}

} // namespace

class TestQrCode final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void encodesAndReadsBack_data();
    void encodesAndReadsBack();
    void quietZoneIsWhite();
    void refusesWhatItCannotEncode_data();
    void refusesWhatItCannotEncode();
    void viewDrawsCrispAtAnySize_data();
    void viewDrawsCrispAtAnySize();
    void viewTooSmallDrawsNoHalfCode();
};

void TestQrCode::initTestCase()
{
    // Fails the whole test case at the start when the decoder is not on the PATH, saying how to
    // install it.
    QVERIFY2(!QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty(),
        "zbarimg (zbar-tools) reads the codes back: scripts/install-deps.sh --tests installs it");
}

void TestQrCode::encodesAndReadsBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("version");
    QTest::newRow("a team's link") << teamLink << 4;
    QTest::newRow("the remote's link on an IPv6 address")
        << u"http://[fe80::1c2d:3e4f:5a6b:7c8d]:65535/r/ffffffffffffffffffffffffffffffff"_s << 5;
    QTest::newRow("Chinese text") << u"甲队 http://10.0.0.2:8765/"_s << 2;
}

void TestQrCode::encodesAndReadsBack()
{
    QFETCH(QString, text);
    QFETCH(int, version);
    const QrCode code = QrCode::fromText(text);
    QVERIFY2(code.isValid(), qPrintable(code.error()));
    QCOMPARE(code.version(), version);
    // The side in modules grows by 4 with each version: version 4 gives 17 + 16 = 33.
    QCOMPARE(code.size(), 17 + 4 * version);
    // Four pixels per module plus four modules of margin on each side: (33 + 8) * 4 = 164 pixels
    // for version 4.
    QCOMPARE(code.toImage(4).size(), QSize((code.size() + 8) * 4, (code.size() + 8) * 4));
    QCOMPARE(decoded(code.toImage(4)), text);
}

void TestQrCode::quietZoneIsWhite()
{
    const QrCode code = QrCode::fromText(teamLink);
    const int module = 3;
    const QImage image = code.toImage(module);
    const int margin = QrCode::quietZone * module;
    const int side = image.width();
    // Top, bottom, left and right bands, each as wide as the quiet zone.
    for (const QRect &band : { QRect(0, 0, side, margin), QRect(0, side - margin, side, margin),
             QRect(0, 0, margin, side), QRect(side - margin, 0, margin, side) }) {
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                QCOMPARE(image.pixel(x, y) & 0xffffff, 0xffffffu);
    }
    // The finder pattern's corners start right inside it.
    QVERIFY(code.isDark(0, 0) && code.isDark(code.size() - 1, 0) && code.isDark(0, code.size() - 1));
    // The first pixel inside the margin must be black, the corner module at (0, 0).
    QCOMPARE(image.pixel(margin, margin) & 0xffffff, 0u);
}

void TestQrCode::refusesWhatItCannotEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("nothing") << QString() << u"没有可以做成二维码的链接"_s;
    QTest::newRow("more than the largest code holds")
        << u"http://a/"_s + QString(3000, u'x') << u"链接太长，二维码放不下（3009 字节）"_s;
}

void TestQrCode::refusesWhatItCannotEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    const QrCode code = QrCode::fromText(text);
    QVERIFY(!code.isValid());
    QCOMPARE(code.error(), error);
    QVERIFY(code.toImage(4).isNull());
    // An invalid code gives no pixel size even for 1000 pixels of room.
    QCOMPARE(code.modulePixelsFor(1000), 0);

    QrCodeView view;
    view.setLink(text);
    view.resize(300, 300);
    QVERIFY(view.codeRect().isEmpty());
    // The accessible name is the link even when no code can be drawn; the error is checked as the
    // description only when there was text.
    QCOMPARE(view.accessibleName(), text);
    if (!text.isEmpty())
        QCOMPARE(view.accessibleDescription(), error);
}

void TestQrCode::viewDrawsCrispAtAnySize_data()
{
    QTest::addColumn<QSize>("size");
    // 90 / 41 modules (33 plus the margin) = 2 pixels per module.
    QTest::newRow("small, module 2") << QSize(90, 90);
    QTest::newRow("not a multiple of the modules") << QSize(333, 251);
    QTest::newRow("tall") << QSize(200, 600);
    QTest::newRow("large") << QSize(820, 820);
}

void TestQrCode::viewDrawsCrispAtAnySize()
{
    QFETCH(QSize, size);
    QrCodeView view;
    view.setLink(teamLink);
    view.resize(size);
    QCOMPARE(view.accessibleName(), teamLink);

    const QRect square = view.codeRect();
    const int sideModules = view.code().sideWithQuietZone();
    QVERIFY(!square.isEmpty());
    QCOMPARE(square.width() % sideModules, 0);
    // Module pixels are the shorter side divided by the modules, rounded down: 333x251 gives 251 /
    // 41 = 6, a 246-pixel square.
    QCOMPARE(square.width() / sideModules, std::min(size.width(), size.height()) / sideModules);
    // Centred, to the pixel.
    QVERIFY(std::abs(square.left() - (size.width() - square.right() - 1)) <= 1);
    QVERIFY(std::abs(square.top() - (size.height() - square.bottom() - 1)) <= 1);

    const QImage drawn = view.grab().toImage();
    QVERIFY(onlyBlackAndWhite(drawn, square));
    // The whole grabbed widget is decoded, not only the square.
    QCOMPARE(decoded(drawn), teamLink);
}

// Below two pixels a module no phone reads it: nothing is drawn.
void TestQrCode::viewTooSmallDrawsNoHalfCode()
{
    QrCodeView view;
    view.setLink(teamLink);
    // Lets the resizes below go under the widget's own minimum size.
    view.setMinimumSize(0, 0);
    // 30 pixels, and 81 (one pixel short of 2 * 41), are both too small for 2-pixel modules; 82 is
    // enough.
    for (const int side : { 30, 2 * view.code().sideWithQuietZone() - 1 }) {
        view.resize(side, side);
        QVERIFY(view.codeRect().isEmpty());
    }
    view.resize(2 * view.code().sideWithQuietZone(), 2 * view.code().sideWithQuietZone());
    QVERIFY(!view.codeRect().isEmpty());
}

QTEST_MAIN(TestQrCode)
#include "tst_qrcode.moc"
