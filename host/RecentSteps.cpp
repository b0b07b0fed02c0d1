/*
 * Stamps each step with the time, puts it first and drops the oldest beyond the kept count.
 */
#include "RecentSteps.h"

#include <QTime>

RecentSteps::RecentSteps(int kept)
    : m_kept(kept)
{
}

void RecentSteps::add(const QString &step)
{
    m_lines.prepend(QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) + step);
    while (m_lines.size() > m_kept)
        m_lines.removeLast();
}
