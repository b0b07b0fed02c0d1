/*
 * Checks PictureBox: setPictureData decodes bytes of any format a reader recognises by content and
 * stretches the picture over the whole box, rescaling on resize; unreadable bytes clear whatever
 * was shown, artwork included; setArtwork draws named artwork at the box's size; and only a double
 * click emits doubleClicked. The first slot inspects the loaded libraries, so it needs a process
 * that has decoded no image yet.
 */
#include "Artwork.h"
#include "PictureBox.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A 40 x 20 solid image encoded in memory; pictureData checks that it ends up stretched rather
// than drawn at this size.
QByteArray encoded(const QColor &colour, const char *format)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// An 8 x 8 red JPEG, as Qt's own writer makes it (quality 50). Kept as bytes:
// writing one here would load every image plugin first.
const QByteArray smallJpeg = QByteArray::fromBase64(
    "/9j/4AAQSkZJRgABAQEAYABgAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1RV19i"
    "Z2hnPk1xeXBkeFxlZ2P/2wBDARESEhgVGC8aGi9jQjhCY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2Nj"
    "Y2NjY2NjY2P/wAARCAAIAAgDASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAAAgEDAwIEAwUF"
    "BAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6Q0RFRkdISUpTVFVW"
    "V1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi"
    "4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcFBAQAAQJ3AAEC"
    "AxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLRChYkNOEl8RcYGRomJygpKjU2Nzg5OkNERUZHSElKU1RVVldYWVpjZGVm"
    "Z2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq"
    "8vP09fb3+Pn6/9oADAMBAAIRAxEAPwDHooorhPqD/9k=");

// Whether the process has loaded an image plugin of this name.
bool pluginLoaded(const char *name)
{
    // Where this file cannot be opened the function reports false, and the plugin test skips
    // before relying on it.
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(QByteArray("imageformats/").append(name));
}

// Each colour channel may be off by up to 15, as JPEG shifts solid colours a little; alpha is not
// compared.
bool near(QRgb actual, const QColor &expected)
{
    return qAbs(qRed(actual) - expected.red()) < 16 && qAbs(qGreen(actual) - expected.green()) < 16
        && qAbs(qBlue(actual) - expected.blue()) < 16;
}

} // namespace

class TestPictureBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // First: it needs a process that has read no picture yet.
    void jpegLoadsTheJpegPluginOnly();
    void pictureData_data();
    void pictureData();
    void badBytesReplaceAPicture();
    void artwork();
    void doubleClickEmitsSignal();
};

void TestPictureBox::jpegLoadsTheJpegPluginOnly()
{
    if (!QFile::exists(u"/proc/self/maps"_s))
        QSKIP("the loaded libraries cannot be listed here");
    // Fails if anything earlier in this process has already decoded an image, which is why this
    // slot runs first.
    QVERIFY(!pluginLoaded("libqjpeg"));
    PictureBox box;
    box.setPictureData(smallJpeg);
    QVERIFY(box.hasPicture());
    QVERIFY(pluginLoaded("libqjpeg"));
    for (const char *other : { "libqgif", "libqico", "libqsvg" })
        QVERIFY2(!pluginLoaded(other), other);
}

void TestPictureBox::pictureData_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no bytes") << QByteArray() << false;
    QTest::newRow("not a picture") << QByteArray("certainly not a JPEG") << false;
    // The first 20 bytes of a real JPEG: a valid start with no image data after it, so nothing is
    // shown.
    QTest::newRow("jpeg header only") << encoded(Qt::red, "JPG").left(20) << false;
    QTest::newRow("jpeg") << encoded(Qt::red, "JPG") << true;
    QTest::newRow("png") << encoded(Qt::red, "PNG") << true;
    // No signature the box knows: the reader still finds the format by content.
    QTest::newRow("bmp") << encoded(Qt::red, "BMP") << true;
}

void TestPictureBox::pictureData()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, shown);

    PictureBox box;
    box.resize(100, 50);
    box.setPictureData(bytes);
    QCOMPARE(box.hasPicture(), shown);
    if (shown) {
        // Stretched over the whole box, not drawn at its own 40 x 20.
        const QImage drawn = box.grab().toImage();
        // Near opposite corners of the 100 x 50 box: a picture left at its own 40 x 20 would not
        // reach (97, 47).
        QVERIFY(near(drawn.pixel(2, 2), Qt::red));
        QVERIFY(near(drawn.pixel(97, 47), Qt::red));
        // Scaled again for a new size.
        box.resize(60, 90);
        const QImage resized = box.grab().toImage();
        QCOMPARE(resized.size(), QSize(60, 90));
        QVERIFY(near(resized.pixel(2, 2), Qt::red));
        // (57, 87) lies below the old 100 x 50 drawing, so only a fresh scaling to 60 x 90 reaches
        // it.
        QVERIFY(near(resized.pixel(57, 87), Qt::red));
    }
}

void TestPictureBox::badBytesReplaceAPicture()
{
    PictureBox box;
    box.setPictureData(encoded(Qt::blue, "JPG"));
    QVERIFY(box.hasPicture());
    box.setPictureData("broken");
    QVERIFY(!box.hasPicture());

    box.setArtwork(u"countdown-plate"_s);
    // Bad bytes clear artwork too, not only a picture that came from data.
    box.setPictureData("broken");
    QVERIFY(!box.hasPicture());
}

void TestPictureBox::artwork()
{
    PictureBox box;
    box.resize(57, 120);
    box.setArtwork(u"score-bar"_s);
    QVERIFY(box.hasPicture());
    // The box grabbed at 57 x 120 must match the artwork rendered at that same size, pixel for
    // pixel, once both share one format.
    QCOMPARE(box.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        Artwork::pixmap(u"score-bar"_s, { 57, 120 }).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // An unknown name clears the score-bar artwork rather than keeping it.
    box.setArtwork(u"no-such-picture"_s);
    QVERIFY(!box.hasPicture());
}

void TestPictureBox::doubleClickEmitsSignal()
{
    PictureBox box;
    box.resize(1024, 125);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy doubleClicked(&box, &PictureBox::doubleClicked);
    // A single click first, so a box that emitted on any press would be caught.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(500, 60));
    QCOMPARE(doubleClicked.count(), 0);
    QTest::mouseDClick(&box, Qt::LeftButton, {}, QPoint(500, 60));
    QCOMPARE(doubleClicked.count(), 1);
}

QTEST_MAIN(TestPictureBox)
#include "tst_picturebox.moc"
