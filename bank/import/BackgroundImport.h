#pragma once

#include "ImportedGrid.h"
#include "SheetImport.h"

#include <QObject>
#include <QString>

#include <functional>

class QThread;

// Reads a workbook on a thread of its own, so that the bank editor keeps
// repainting and its progress box answers while a big file is read. The
// readers are all our own and fuzzed, so they run in the program itself,
// from its workbooks part (WorkbookPart), loaded at the first read.
class BackgroundImport final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackgroundImport)
public:
    explicit BackgroundImport(QObject *parent = nullptr);
    ~BackgroundImport() override;

    // Starts reading; exactly one of gridRead() or failed() follows, unless
    // cancel() comes first.
    void start(const QString &path);
    // The read goes on to its end on its thread, and its result is dropped:
    // a reader cannot be stopped halfway, and it ends within its limits.
    void cancel();
    bool isRunning() const { return m_thread != nullptr; }

    // Test seam: what reads a workbook (WorkbookPart::importWorkbook by default).
    using Reader = std::function<SheetImport::Result(const QString &path)>;
    static void setReaderForTesting(Reader reader);

signals:
    void gridRead(const ImportedGrid &grid);
    void failed(const QString &message); // names the file and the reason

private:
    QThread *m_thread = nullptr; // the read whose result is wanted
};
