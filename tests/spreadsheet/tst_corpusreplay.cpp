// Replays the small inputs the fuzzers kept (tests/spreadsheet/corpus/FORMAT)
// through the reader of their format: each one must come back as cells or as
// a reason, never as a crash. The zip formats' inputs are packed as their
// fuzz targets pack them. Files on which the spreadsheet libraries the program
// once used crashed are kept among them.
#include "CsvReader.h"
#include "OdsReader.h"
#include "XlsReader.h"
#include "XlsxReader.h"
#include "ZipFromParts.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCorpusReplay : public QObject
{
    Q_OBJECT

private slots:
    void replays_data();
    void replays();
};

void TestCorpusReplay::replays_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("path");
    const QDir corpus(QStringLiteral(QUIZHOST_CORPUS));
    for (const QString &format : { u"xls"_s, u"xlsx"_s, u"ods"_s, u"csv"_s }) {
        const QDir dir(corpus.filePath(format));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(format + u'/' + name)) << format << dir.filePath(name);
    }
}

void TestCorpusReplay::replays()
{
    QFETCH(QString, format);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    SheetRead read;
    if (format == u"xls"_s)
        read = XlsReader::readBytes(bytes);
    else if (format == u"xlsx"_s)
        read = XlsxReader::readBytes(
            workbookFromFuzzInput(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size()));
    else if (format == u"ods"_s)
        read = OdsReader::readBytes(
            workbookFromFuzzInput(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size()));
    else
        read = CsvReader::parse(bytes);
    // Either outcome is fine; a failure must say why.
    QVERIFY(read.ok() || !read.error.isEmpty());
    QVERIFY(read.cells.rowCount() * qint64(read.cells.columnCount()) <= 1'000'000);
}

QTEST_GUILESS_MAIN(TestCorpusReplay)
#include "tst_corpusreplay.moc"
