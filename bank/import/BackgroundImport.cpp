#include "BackgroundImport.h"

#include "WorkbookPart.h"

#include <QThread>

#include <memory>

namespace {

BackgroundImport::Reader &readerOverride()
{
    static BackgroundImport::Reader reader;
    return reader;
}

} // namespace

BackgroundImport::BackgroundImport(QObject *parent)
    : QObject(parent)
{
}

BackgroundImport::~BackgroundImport()
{
    cancel();
}

void BackgroundImport::setReaderForTesting(Reader reader)
{
    readerOverride() = std::move(reader);
}

void BackgroundImport::start(const QString &path)
{
    cancel();
    const Reader reader = readerOverride() ? readerOverride() : Reader(&WorkbookPart::importWorkbook);
    auto result = std::make_shared<SheetImport::Result>();
    QThread *thread = QThread::create([reader, path, result] { *result = reader(path); });
    m_thread = thread;
    // The thread object belongs to this (the GUI) thread: it is deleted here
    // once its read has ended, whether or not anybody still wants the result.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, thread, result] {
        if (thread != m_thread)
            return;
        m_thread = nullptr;
        if (result->ok())
            emit gridRead(result->grid);
        else
            emit failed(result->error);
    });
    thread->start();
}

void BackgroundImport::cancel()
{
    if (!m_thread)
        return;
    disconnect(m_thread, nullptr, this, nullptr);
    m_thread = nullptr;
}
