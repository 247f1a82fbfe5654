#pragma once
// The console users, a numbered list of change kind 25 beside the live
// state root. Making a user makes its command context; the list keeps the
// users' remembered targets and current targets valid when show objects
// are deleted (it watches nine lists of the show), feeds queued command
// text to a user's command line, and is journalled user by user (object
// type 23).
//
// Only the users a console can have are made: 0, 1 to 10, 101 to 110 and
// 201 to 210; a command, journal record or peer that names another number
// is refused (and logged).
//
// Locking: used under the context lock.

#include <cstdint>
#include <memory>

#include "Engine/Context/ContextRuntimeDataC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/UserC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Core/TypedShowObjectListC.h"

class IShowDataC;
class RandomSourceC;

class UserListC : public TypedShowObjectListC<UserC>, public ChangeSetC::ChangeObserverC {
public:
    static constexpr int CHANGE_KIND = 25;
    // Answer of FeedUserCommand for a user that cannot be made.
    static constexpr std::int32_t RESULT_NO_USER = 5;

    // Makes user 0 and gives its context to the live state root; watches
    // the show's lists when there is a show.
    UserListC(IShowDataC* showRoot, ContextRuntimeDataC* runtime, const ContextServicesC& services = {});
    ~UserListC() override;
    UserListC(const UserListC&) = delete;
    UserListC& operator=(const UserListC&) = delete;

    // Whether the console can have a user of the number.
    static bool IsUserNumber(double number);

    // Refuses to make a user outside IsUserNumber (logged).
    UserC* FindOrCreate(double n, bool create, bool* created = nullptr, bool noFill = false) override;
    // Deletes the users numbered from .. to (a to at or below 0 deletes
    // from alone), each with its context; the live state lets go of user
    // 0's context when user 0 goes.
    void DeleteRange(double from, double to) override;
    // Binds a made user: its context.
    void OnCreated(ShowObjectC* element) override;
    // The user of the number, made with create; null otherwise.
    UserC* GetUser(std::int32_t number, bool create);

    // Remembers the target for an existing user; 0.
    std::int32_t RecordUserTarget(std::int32_t type, const TObjectId& identity, std::int32_t user);
    // Feeds the text to the user's command line (the user is made); 5 for a
    // user the console cannot have.
    std::int32_t FeedUserCommand(const char* text, ICommandLineC::InputKind inputKind, std::int32_t user,
                                 ICommandLineC::InputOrigin origin);
    // Every user reset, in number order.
    void ResetAll();
    // A watched show list changed: remembered and current targets of that
    // type are made valid again.
    void OnDataChanged(double number, double listNumber, int changeCode) override;

    const ContextServicesC& GetServices() const { return m_services; }
    RandomSourceC& GetRandom() { return *m_services.random; }
    IShowDataC* GetShowRoot() const { return m_showRoot; }
    ContextRuntimeDataC* GetRuntime() const { return m_runtime; }

protected:
    void CopyElement(UserC&, const UserC&) override {}

private:
    void Log(const char* text);
    // The nine show lists the users watch.
    template <class Visit>
    void ForEachWatchedList(Visit visit);

    IShowDataC* m_showRoot;
    ContextRuntimeDataC* m_runtime;
    ContextServicesC m_services;
    std::unique_ptr<RandomSourceC> m_ownRandom;
};
