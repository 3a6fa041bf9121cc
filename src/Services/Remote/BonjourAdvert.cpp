/*
 * Registers the server with the DNS-SD daemon and lets Qt's event loop read the daemon's replies.
 * The service reference doubles as the state: null means nothing is announced. Destroying the
 * object ends the registration.
 */
#include "Services/Remote/BonjourAdvert.h"

#include "Platform/LogCategories.h"
#include "Platform/MachineName.h"

#include <QSocketNotifier>
#include <QtEndian>
#include <dns_sd.h>

using namespace Qt::StringLiterals;

struct BonjourAdvert::Private
{
    DNSServiceRef service = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;

    ~Private()
    {
        // The notifier must go before the reference, whose release closes the socket it watches.
        notifier.reset();
        if (service)
            DNSServiceRefDeallocate(service);
    }
};

BonjourAdvert::BonjourAdvert(quint16 port)
    : d(std::make_unique<Private>())
{
    // avahi's compatibility layer warns on stderr unless told this is known.
    qputenv("AVAHI_COMPAT_NOWARN", "1");
    const QByteArray name = MachineName::shownName().toUtf8().left(63);
    // The port is passed in network byte order. No callback is given, so a later registration
    // error is not reported here.
    const DNSServiceErrorType error = DNSServiceRegister(&d->service, 0, 0, name.constData(), "_vimbo._tcp", nullptr,
        nullptr, qToBigEndian(port), 0, nullptr, nullptr, nullptr);
    if (error != kDNSServiceErr_NoError) {
        // Null keeps the destructor from releasing a reference that was never set up.
        d->service = nullptr;
        qCInfo(lcServeur).noquote()
            << u"Annonce sur le réseau local indisponible (%1) : le serveur répond quand même."_s.arg(error);
        return;
    }
    // The daemon's replies must be read for the registration to go on.
    d->notifier = std::make_unique<QSocketNotifier>(DNSServiceRefSockFD(d->service), QSocketNotifier::Read);
    QObject::connect(d->notifier.get(), &QSocketNotifier::activated, d->notifier.get(), [service = d->service] {
        (void)DNSServiceProcessResult(service);
    });
}

// Defined here because the unique_ptr needs the complete Private to delete it.
BonjourAdvert::~BonjourAdvert() = default;

bool BonjourAdvert::isAnnounced() const
{
    return d->service != nullptr;
}
