// The gateway of the edge functions: a request to /functions/v1/<name>/… goes, its key checked, to
// that function under Deno, and the function's answer comes back as it gave it. Not under the
// peer's lock: a function calls the peer back while its own request is still open.

#include "PeerContext.h"

namespace {

constexpr time_t FunctionTimeoutSeconds = 60;
const char* const ForwardedHeaders[] = { "apikey", "Authorization", "Content-Type" };

void forward(PeerContext& peer, const httplib::Request& request, httplib::Response& response)
{
    if (!keyAccepted(peer, request, response))
        return;
    const int port = peer.edgeFunctions.port(QString::fromStdString(request.matches[1]));
    if (port == 0)
        return reply(
            response, 404, QJsonObject { { "code", "NOT_FOUND" }, { "message", "Requested function was not found" } });
    httplib::Request sent;
    sent.method = request.method;
    sent.path = request.target;
    sent.body = request.body;
    for (const char* header : ForwardedHeaders) {
        if (request.has_header(header))
            sent.set_header(header, request.get_header_value(header));
    }
    httplib::Client function("127.0.0.1", port);
    function.set_read_timeout(FunctionTimeoutSeconds, 0);
    const httplib::Result answer = function.send(sent);
    if (!answer)
        return reply(
            response, 502, QJsonObject { { "code", "BOOT_ERROR" }, { "message", "Function failed to start" } });
    response.status = answer->status;
    response.set_content(answer->body, answer->get_header_value("Content-Type").c_str());
}

} // namespace

void installFunctions(httplib::Server& server, PeerContext& peer)
{
    const std::string path = R"(/functions/v1/([^/]+)(/.*)?)";
    const httplib::Server::Handler handler
        = [&peer](const httplib::Request& request, httplib::Response& response) { forward(peer, request, response); };
    server.Get(path, handler);
    server.Post(path, handler);
    server.Put(path, handler);
    server.Patch(path, handler);
    server.Delete(path, handler);
    server.Options(path, handler);
}
