#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

/// The hosts one site may send the program to: its own addresses and its known mirrors. Links
/// taken from the site's pages (detail pages, framed sites) are followed only to these, so a page
/// cannot make the program request another host. A host counts with its port; the default web
/// ports are one, so the http and https forms of an address are the same site.
class SiteHosts
{
public:
    SiteHosts() = default;
    /// The hosts of these addresses; texts that are not http(s) addresses add nothing.
    explicit SiteHosts(const QStringList& addresses);

    void add(const QString& address);
    [[nodiscard]] bool admits(const QUrl& url) const;

private:
    QSet<QString> m_hosts; ///< "host:port", the port empty for a default one
};
