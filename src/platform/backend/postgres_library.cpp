// libpq, loaded when the first PostgreSQL connection is made: only the hosted service's store
// uses it, so the game on its embedded SQLite store neither maps it nor the TLS, Kerberos and
// directory stack it pulls in, nor runs their start-up. These are the library's own entry points
// that the store calls, each handing on to the loaded library; without it (not installed), the
// connection fails and the store reports why. An entry point the store comes to call is added
// here (the link names any that is missing).
//
// They are hidden: the program does not export them, so the loaded library's own calls into
// itself never land here.
#pragma GCC visibility push(hidden)
#include <libpq-fe.h>
#pragma GCC visibility pop
#include <dlfcn.h>

namespace {

struct Library {
    PGconn* (*connectdb)(const char*) = nullptr;
    void (*finish)(PGconn*) = nullptr;
    void (*reset)(PGconn*) = nullptr;
    ConnStatusType (*status)(const PGconn*) = nullptr;
    char* (*db)(const PGconn*) = nullptr;
    char* (*errorMessage)(const PGconn*) = nullptr;
    PQnoticeProcessor (*setNoticeProcessor)(PGconn*, PQnoticeProcessor, void*) = nullptr;
    PGresult* (*exec)(PGconn*, const char*) = nullptr;
    PGresult* (*prepare)(PGconn*, const char*, const char*, int, const Oid*) = nullptr;
    PGresult* (*execPrepared)(PGconn*, const char*, int, const char* const*, const int*, const int*,
                              int) = nullptr;
    ExecStatusType (*resultStatus)(const PGresult*) = nullptr;
    char* (*resultErrorMessage)(const PGresult*) = nullptr;
    char* (*resultErrorField)(const PGresult*, int) = nullptr;
    int (*ntuples)(const PGresult*) = nullptr;
    char* (*getvalue)(const PGresult*, int, int) = nullptr;
    int (*getlength)(const PGresult*, int, int) = nullptr;
    int (*getisnull)(const PGresult*, int, int) = nullptr;
    char* (*cmdTuples)(PGresult*) = nullptr;
    void (*clear)(PGresult*) = nullptr;
    bool complete = false;  // every entry point was found
};

template <class F>
bool Bind(void* handle, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    return f != nullptr;
}

// Loaded once, by whichever thread asks first; never unloaded (results may outlive any owner).
const Library& Pq() {
    static const Library lib = [] {
        Library l;
        void* h = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!h) return l;
        bool all = Bind(h, "PQconnectdb", l.connectdb);
        all = Bind(h, "PQfinish", l.finish) && all;
        all = Bind(h, "PQreset", l.reset) && all;
        all = Bind(h, "PQstatus", l.status) && all;
        all = Bind(h, "PQdb", l.db) && all;
        all = Bind(h, "PQerrorMessage", l.errorMessage) && all;
        all = Bind(h, "PQsetNoticeProcessor", l.setNoticeProcessor) && all;
        all = Bind(h, "PQexec", l.exec) && all;
        all = Bind(h, "PQprepare", l.prepare) && all;
        all = Bind(h, "PQexecPrepared", l.execPrepared) && all;
        all = Bind(h, "PQresultStatus", l.resultStatus) && all;
        all = Bind(h, "PQresultErrorMessage", l.resultErrorMessage) && all;
        all = Bind(h, "PQresultErrorField", l.resultErrorField) && all;
        all = Bind(h, "PQntuples", l.ntuples) && all;
        all = Bind(h, "PQgetvalue", l.getvalue) && all;
        all = Bind(h, "PQgetlength", l.getlength) && all;
        all = Bind(h, "PQgetisnull", l.getisnull) && all;
        all = Bind(h, "PQcmdTuples", l.cmdTuples) && all;
        all = Bind(h, "PQclear", l.clear) && all;
        l.complete = all;
        return l;
    }();
    return lib;
}

char kNotLoaded[] = "the PostgreSQL library (libpq.so.5) could not be loaded\n";
char kNoMemory[] = "out of memory\n";
char kEmpty[] = "";

}  // namespace

#pragma GCC visibility push(hidden)
extern "C" {

// Without the whole library no connection is made, so no other entry point is reached with one.
PGconn* PQconnectdb(const char* conninfo) {
    return Pq().complete ? Pq().connectdb(conninfo) : nullptr;
}

void PQfinish(PGconn* conn) {
    if (conn) Pq().finish(conn);
}

void PQreset(PGconn* conn) {
    if (conn) Pq().reset(conn);
}

ConnStatusType PQstatus(const PGconn* conn) { return conn ? Pq().status(conn) : CONNECTION_BAD; }

char* PQdb(const PGconn* conn) { return conn ? Pq().db(conn) : nullptr; }

// Without a connection: why none was made.
char* PQerrorMessage(const PGconn* conn) {
    if (conn) return Pq().errorMessage(conn);
    return Pq().complete ? kNoMemory : kNotLoaded;
}

PQnoticeProcessor PQsetNoticeProcessor(PGconn* conn, PQnoticeProcessor proc, void* arg) {
    return conn ? Pq().setNoticeProcessor(conn, proc, arg) : nullptr;
}

PGresult* PQexec(PGconn* conn, const char* query) {
    return conn ? Pq().exec(conn, query) : nullptr;
}

PGresult* PQprepare(PGconn* conn, const char* name, const char* query, int params,
                    const Oid* types) {
    return conn ? Pq().prepare(conn, name, query, params, types) : nullptr;
}

PGresult* PQexecPrepared(PGconn* conn, const char* name, int params, const char* const* values,
                         const int* lengths, const int* formats, int resultFormat) {
    return conn ? Pq().execPrepared(conn, name, params, values, lengths, formats, resultFormat)
                : nullptr;
}

ExecStatusType PQresultStatus(const PGresult* res) {
    return res ? Pq().resultStatus(res) : PGRES_FATAL_ERROR;
}

char* PQresultErrorMessage(const PGresult* res) {
    return res ? Pq().resultErrorMessage(res) : kEmpty;
}

char* PQresultErrorField(const PGresult* res, int field) {
    return res ? Pq().resultErrorField(res, field) : nullptr;
}

int PQntuples(const PGresult* res) { return res ? Pq().ntuples(res) : 0; }

char* PQgetvalue(const PGresult* res, int row, int field) {
    return res ? Pq().getvalue(res, row, field) : nullptr;
}

int PQgetlength(const PGresult* res, int row, int field) {
    return res ? Pq().getlength(res, row, field) : 0;
}

int PQgetisnull(const PGresult* res, int row, int field) {
    return res ? Pq().getisnull(res, row, field) : 1;
}

char* PQcmdTuples(PGresult* res) { return res ? Pq().cmdTuples(res) : kEmpty; }

void PQclear(PGresult* res) {
    if (res) Pq().clear(res);
}

}  // extern "C"
#pragma GCC visibility pop
