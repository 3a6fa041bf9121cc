#pragma once

#include "App/RowListModel.h"

#include <QString>

/// One item of a menu: the identifier `MenuCommands::trigger` takes, its title, its shortcut in Qt's
/// portable text ("Ctrl+Shift+R", empty for none) and whether it can be chosen now. An item without
/// an identifier is a separator. The program's own commands (quitting, its settings) take their key
/// in every window of the program and over any sheet; the others only in the main window.
struct MenuCommand
{
    QString id;
    QString title;
    QString shortcut;
    bool enabled = true;
    bool everywhere = false;

    [[nodiscard]] bool isSeparator() const { return id.isEmpty(); }
    bool operator==(const MenuCommand&) const = default;
};

/// The items of one menu, as the menu bar draws them.
class MenuModel : public RowListModel<MenuCommand>
{
    Q_OBJECT

public:
    enum Role { CommandRole = Qt::UserRole + 1, TitleRole, ShortcutRole, EnabledRole, SeparatorRole, EverywhereRole };

    explicit MenuModel(QObject* parent = nullptr);

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Titles and enabled states change in place; a different list of items resets the menu.
    void setCommands(QList<MenuCommand> commands);
};
