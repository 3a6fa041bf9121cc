#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

/// The nineteen handlers through which the phone server reaches the rest of the program. The
/// server knows nothing else: the composition root fills them, each with its own answer for the
/// case where the services are gone. A slot never fails; JSON slots return encoded documents.
struct LibraryServerSources
{
    /// Built away from the GUI thread: a whole library takes a while.
    std::function<QCoro::Task<QByteArray>()> catalogue;
    /// The location of a library video file present on disk.
    std::function<std::optional<QString>(const QString& fileID)> fichier;
    /// The location of a stored subtitle of that file in the subtitle language.
    std::function<std::optional<QString>(const QString& fileID)> sousTitres;
    std::function<void(const QString& fileID, double position)> noterPosition;
    std::function<QByteArray()> telechargements;
    std::function<void(qint64 transferID)> basculerTelechargement;
    std::function<QCoro::Task<QByteArray>(QString text, bool serie)> chercher;
    std::function<QCoro::Task<bool>(QString proposalID)> telecharger;
    std::function<QCoro::Task<QByteArray>(QString mediaID)> complements;
    std::function<QCoro::Task<QByteArray>(QString text, bool serie)> explorer;
    std::function<void(const QString& mediaID, bool watched)> marquer;
    std::function<void(const QString& mediaID)> basculerFavori;
    std::function<QCoro::Task<QByteArray>(qint64 personID)> personne;
    std::function<QCoro::Task<QByteArray>(qint64 page)> suggestions;
    std::function<QCoro::Task<QByteArray>(bool serie, QString ordre, qint64 page)> decouvrir;
    std::function<QByteArray()> lectureEnCours;
    std::function<QByteArray()> grandEcran;
    std::function<void(const QString& command)> commanderGrandEcran;
    std::function<void(const QString& command, std::optional<double> value, std::optional<QString> track)>
        commanderLecture;
};
