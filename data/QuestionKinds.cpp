/*
 * Every comparison is exact text, so a value such as "10.0" or " 10" is no risk value.
 */
#include "QuestionKinds.h"

using namespace Qt::StringLiterals;

bool QuestionKinds::isKnownType(const QString &type)
{
    return type == compulsory || type == buzzer || type == risk;
}

bool QuestionKinds::isRiskValue(const QString &value)
{
    return value == u"10"_s || value == u"20"_s || value == u"30"_s;
}
