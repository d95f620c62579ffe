#pragma once
// The IDE's road for the target's session: before a disconnect (and a quit) the target saves its
// session into the IDE's data store (its break conditions, events and options), and after a connect
// it loads them again, as the IDE asks it around a session. The store's values and the session's
// data lines live from one run of zorhost to the next in a file of the host's folder.
#include <string>
#include <vector>

#include "platform/com/Com.h"

namespace host {

class StandIn;

class TargetSession {
public:
    explicit TargetSession(StandIn& ide) : m_ide(ide) {}

    // The connected target's workspace save and load (S_FALSE: no target listens).
    HRESULT Save();
    HRESULT Load();

    // The file: a missing one is an empty store. A line that is no kept value sets nothing, is
    // named in `problems` and is written back as it stands. false (with a problem) when the file is
    // there but cannot be read whole, and then it is not to be written over.
    bool Read(const std::string& path, std::vector<std::string>* problems = nullptr);
    // The whole file in one replacement; false, with the old file whole and the cause in `problem`,
    // when it cannot be written.
    bool Write(const std::string& path, std::string* problem = nullptr) const;

private:
    StandIn& m_ide;
    // The lines of the file read last that are no kept value, as they stand.
    std::vector<std::string> m_unreadable;
};

} // namespace host
