/*
 * Keeps the protocol objects in one singly linked list and moves bytes between a connection and
 * its socket calls, updating the connection's counters. Construction links an object at the tail
 * and destruction takes it out, so the list holds only living objects.
 */
#include "online/prot_svc.h"

#include "online/net_clock.h"
#include "online/wocket.h"

namespace VykOnline {

namespace {
ProtSvc* gRegistry = nullptr;
}

ProtSvc::ProtSvc(std::string name) : _name(std::move(name)) { AddProtSvc(this); }

ProtSvc::~ProtSvc() {
    // Unlink when destroyed directly rather than through DeleteProtSvc.
    for (ProtSvc** link = &gRegistry; *link; link = &(*link)->next) {
        // link points at the pointer that leads to the object, so the head needs no case of its
        // own: in A, B, C, removing B sets A's next to C.
        if (*link == this) {
            *link = next;
            break;
        }
    }
}

int ProtSvc::Reader(Wocket* connection) {
    if (!connection)
        return 0;
    const int room = Wocket::kBufferSize - connection->bytesInBuffer;
    // A full buffer is not read into; receiving resumes only once bytesInBuffer has been lowered.
    if (room <= 0) {
        connection->bufferFull = true;
        return 0;
    }
    const int count = connection->RecvData(connection->buffer + connection->bytesInBuffer, room);
    connection->lastReceiveTime = NetMilliseconds();
    connection->bytesInBuffer += count;
    connection->bytesReceived += static_cast<std::uint32_t>(count);
    connection->bufferFull = false;
    return count;
}

void ProtSvc::Writer(Wocket* connection) {
    if (connection)
        connection->bytesSent += static_cast<std::uint32_t>(connection->SendData("PONG", 4));
}

int ProtSvc::Send(Wocket* connection, const void* data, int length) {
    if (!connection)
        return 0;
    const int sent = connection->SendData(data, length);
    connection->bytesSent += static_cast<std::uint32_t>(sent);
    return sent;
}

void ProtSvc::Parser(Wocket*) {}

bool ProtSvc::ProcessCommand(Wocket*, const char*) { return false; }

void AddProtSvc(ProtSvc* service) {
    if (!service)
        return;
    ProtSvc** tail = &gRegistry;
    while (*tail) {
        // Adding twice must change nothing: going on would reset next and cut off the objects
        // behind.
        if (*tail == service)
            return;
        tail = &(*tail)->next;
    }
    service->next = nullptr;
    *tail = service;
}

ProtSvc* FindProtSvcByName(const std::string& name) {
    for (ProtSvc* s = gRegistry; s; s = s->next)
        if (s->name() == name)
            return s;
    return nullptr;
}

ProtSvc* FindProtSvcById(std::int32_t id) {
    for (ProtSvc* s = gRegistry; s; s = s->next)
        if (s->id == id)
            return s;
    return nullptr;
}

void DeleteProtSvc(ProtSvc* service) {
    delete service;  // the destructor unlinks it
}

void DeleteAllProtSvc() {
    // Each destructor moves gRegistry to the next object, which ends the loop. Every object still
    // linked must have come from new.
    while (gRegistry)
        delete gRegistry;
}

int CountProtSvc() {
    int count = 0;
    for (ProtSvc* s = gRegistry; s; s = s->next)
        ++count;
    // Three objects give 2; one or none gives 0.
    return count > 0 ? count - 1 : 0;
}

} // namespace VykOnline
