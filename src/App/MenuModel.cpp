/*
 * Feeds one menu's commands to a Qt view: each role hands out one field of the row's command under
 * the name a delegate reads, and a new list is published row by row against the old one.
 */
#include "App/MenuModel.h"

MenuModel::MenuModel(QObject* parent)
    : RowListModel(parent)
{
}

QVariant MenuModel::data(const QModelIndex& index, int role) const
{
    const MenuCommand* command = rowAt(index);
    if (!command)
        return {};
    switch (role) {
    case CommandRole:
        return command->id;
    case TitleRole:
        return command->title;
    case ShortcutRole:
        return command->shortcut;
    case EnabledRole:
        return command->enabled;
    case SeparatorRole:
        return command->isSeparator();
    case EverywhereRole:
        return command->everywhere;
    default:
        return {};
    }
}

QHash<int, QByteArray> MenuModel::roleNames() const
{
    return { { CommandRole, "commandID" }, { TitleRole, "title" }, { ShortcutRole, "shortcut" },
        { EnabledRole, "available" }, { SeparatorRole, "separator" }, { EverywhereRole, "everywhere" } };
}

void MenuModel::setCommands(QList<MenuCommand> commands)
{
    // Rows are matched by identifier alone, so a new title, shortcut or enabled state leaves an
    // item the same. Separators, all without an identifier, match one another.
    publish(std::move(commands), [](const MenuCommand& a, const MenuCommand& b) { return a.id == b.id; });
}
