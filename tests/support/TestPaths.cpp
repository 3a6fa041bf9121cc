/*
 * Joins a name to one of three folders fixed at compile time by macros, or returns the folder
 * itself when the name is empty.
 */
#include "TestPaths.h"

namespace {

QString under(const QString& folder, const QString& name)
{
    return name.isEmpty() ? folder : folder + u'/' + name;
}

} // namespace

QString TestPaths::fixture(const QString& name)
{
    return under(QStringLiteral(VIMBO_TEST_FIXTURES), name);
}

QString TestPaths::sources(const QString& name)
{
    return under(QStringLiteral(VIMBO_TEST_SOURCES), name);
}

QString TestPaths::data(const QString& name)
{
    return under(QStringLiteral(VIMBO_TEST_DATA), name);
}
