#pragma once

#include "WatchScreenModel.h"

/// The floating bar of a running session: its title, who leads (the code and the guests' count
/// for the host), opening "Regarder à deux" and leaving.
class WatchTogetherBarModel : public WatchScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString detail READ detail NOTIFY changed FINAL)

public:
    explicit WatchTogetherBarModel(QObject* parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString detail() const;

    /// Shows "Regarder à deux" (the selection rule empties the path and the search).
    Q_INVOKABLE void open() const;
};
