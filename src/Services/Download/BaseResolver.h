#pragma once

#include "Services/Download/SiteHosts.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <chrono>

class QNetworkAccessManager;

/// Turns a French tracker site's base address into the address its requests go to. Some addresses
/// serve only a thin portal page that frames the real site; the framed address is then used, when
/// it stays on the site's own hosts. Every answer is kept for the run, a failure included (the base
/// itself). One instance serves the whole program (the composition root makes it); it lives on the
/// GUI thread, asks through the release search's network, and outlives every search.
class BaseResolver
{
public:
    static constexpr std::chrono::seconds Timeout { 12 };

    explicit BaseResolver(QNetworkAccessManager& network);
    BaseResolver(const BaseResolver&) = delete;
    BaseResolver& operator=(const BaseResolver&) = delete;

    /// The address to use for `base`: the kept answer; `base` itself, without a request and without
    /// keeping it, when it is not an http(s) address; otherwise, after one GET, the site the page
    /// frames when `site` admits it, else `base`. Never fails. Two first resolutions of one base at
    /// the same time both ask; the later answer is kept.
    [[nodiscard]] QCoro::Task<QString> resolve(QString base, SiteHosts site);

private:
    QNetworkAccessManager& m_network;
    QHash<QString, QString> m_resolved;
};
