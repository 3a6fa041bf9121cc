#pragma once

#include <QtGlobal>
#include <memory>

/// The server announced on the local network as "_vimbo._tcp", named after this computer, for as
/// long as the object lives. Without a DNS-SD daemon it logs one line and announces nothing.
class BonjourAdvert
{
public:
    explicit BonjourAdvert(quint16 port);
    ~BonjourAdvert();

    BonjourAdvert(const BonjourAdvert&) = delete;
    BonjourAdvert& operator=(const BonjourAdvert&) = delete;

    [[nodiscard]] bool isAnnounced() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
