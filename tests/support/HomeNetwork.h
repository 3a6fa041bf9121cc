#pragma once

#include "Platform/NetworkPlace.h"

#include <QString>

/// Copies of the kernel's tables under `folder` that put the computer on a home Wi-Fi network
/// whose router is `HomeNetwork::Gateway`, and the sources that read them.
namespace HomeNetwork {

inline const QString Gateway = QStringLiteral("a4:3e:51:0b:7c:22");

/// Writes the tables; false when a file could not be written.
[[nodiscard]] bool write(const QString& folder);
[[nodiscard]] NetworkLook::Sources sources(const QString& folder);

} // namespace HomeNetwork
