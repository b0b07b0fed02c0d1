#pragma once

#include <QStringList>

// The last few things that happened in the contest, newest first, as the
// host window lists them.
class RecentSteps final
{
public:
    explicit RecentSteps(int kept = 8);

    void add(const QString &step);
    QStringList lines() const { return m_lines; }

private:
    int m_kept;
    QStringList m_lines;
};
