/*
 * Works out what an e-mail link asks for, purely as text and without keeping state. The link's
 * fragment and query are split into names and values, percent-decoded, and merged into one table.
 * The outcome is then chosen in a fixed order: reported error, recovery, confirmation, and nothing
 * when no case fits.
 */
#include "Services/Account/AuthLink.h"

#include <QRegularExpression>

namespace AuthLink {

namespace {

const QString NoToken = QStringLiteral("Le lien ne contient pas de jeton valide.");

/// The value percent-decoded; as written when one of its escapes is malformed.
QString authLinkDecoded(const QString& raw)
{
    // One bad escape, as in "50%" or "%G1", leaves the whole value as written, its valid escapes
    // included.
    static const QRegularExpression malformed(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (raw.contains(malformed))
        return raw;
    const QByteArray bytes = QByteArray::fromPercentEncoding(raw.toUtf8());
    const QString text = QString::fromUtf8(bytes);
    // Escapes that decode to no valid UTF-8 are no text either.
    return text.toUtf8() == bytes ? text : raw;
}

void gather(const QString& source, QHash<QString, QString>& into)
{
    for (const QString& piece : source.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Empty parts are dropped: the name begins after any leading "=", and ends at the next.
        qsizetype start = 0;
        // For "==a=b" the name starts at 2 and the next "=" is at 3, giving "a" and "b".
        while (start < piece.size() && piece[start] == QLatin1Char('='))
            ++start;
        const qsizetype equals = piece.indexOf(QLatin1Char('='), start);
        // A piece without "=" or with nothing after it is skipped, so "access_token=" counts as no
        // token. Further "=" signs stay in the value: "a=b=c" gives "b=c".
        if (equals < 0 || equals + 1 >= piece.size())
            continue;
        into.insert(piece.mid(start, equals - start), authLinkDecoded(piece.mid(equals + 1)));
    }
}

QString spaced(QString text)
{
    return text.replace(QLatin1Char('+'), QLatin1Char(' '));
}

} // namespace

QHash<QString, QString> parameters(const QString& link)
{
    // The first "#" is found before the "?", so a "?" inside the fragment does not start a query.
    const qsizetype hash = link.indexOf(QLatin1Char('#'));
    const QString beforeFragment = hash < 0 ? link : link.left(hash);
    const qsizetype question = beforeFragment.indexOf(QLatin1Char('?'));
    QHash<QString, QString> found;
    if (hash >= 0)
        gather(link.mid(hash + 1), found);
    if (question >= 0)
        gather(beforeFragment.mid(question + 1), found);
    return found;
}

std::optional<Outcome> read(const QString& link)
{
    // The scheme is compared as written: "VIMBO:" is not one of our links.
    if (!link.startsWith(QLatin1String("vimbo:")))
        return std::nullopt;
    const QHash<QString, QString> found = parameters(link);
    if (found.isEmpty())
        return std::nullopt;
    // Errors come before any token or type, and the description is preferred to the bare code.
    for (const char* name : { "error_description", "error" }) {
        if (const auto error = found.constFind(QLatin1String(name)); error != found.cend())
            return Outcome { Outcome::Kind::failure, spaced(*error) };
    }
    const QString type = found.value(QStringLiteral("type"));
    const bool hasToken = found.contains(QStringLiteral("access_token"));
    // Must precede the confirmation test, which would accept a recovery link merely because it
    // carries a token.
    if (type == QLatin1String("recovery")) {
        if (!hasToken)
            return Outcome { Outcome::Kind::failure, NoToken };
        return Outcome { Outcome::Kind::recovery, found.value(QStringLiteral("access_token")) };
    }
    const bool confirming = type == QLatin1String("signup") || type == QLatin1String("magiclink")
        || type == QLatin1String("email_change");
    // A token with an unknown type or none is enough to confirm; the token itself is not handed
    // on.
    if (confirming || hasToken)
        return Outcome { Outcome::Kind::confirmed, {} };
    return std::nullopt;
}

} // namespace AuthLink
