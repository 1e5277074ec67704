#pragma once
// A transfer file opened in this process. The file comes from outside, so it
// is handled like one: the embedded engine opens it (never a server, whatever
// the work database is on), its database triggers stay off, and on import it
// is first copied into a private folder, so that neither the chosen file nor
// any other database is touched by opening it.

#include "platform/fb/Attachment.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace transfer {

// The parameters for a file opened through the embedded engine. The engine
// in this process checks no password; the work database's credentials are
// not handed to a file from outside.
fb::ConnectParams transferFileParams(const QString& path);

// The program that reads an incoming file in a process of its own before this
// process opens it (transfer-probe): the database engine is not proof against
// every damaged file, and a file that brings the reader down must not bring
// the program down with it. By default transfer-probe beside the running
// program when it is there; empty: files are opened without a probe.
void setProbeProgram(const QString& path);
QString probeProgram();

// A private copy of a transfer file, read by the probe, then attached. Throws fb::Error or
// std::runtime_error (Ukrainian text) when the file cannot be copied or opened.
class IncomingFile {
public:
    explicit IncomingFile(const QString& path);
    fb::Attachment& attachment() { return attachment_; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    fb::Attachment attachment_;
};

} // namespace transfer
