#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {
namespace {

// libcurl's process-wide set-up, done once by the first client and undone at exit.
void EnsureCurlLibrary() {
    struct CurlLibrary {
        CurlLibrary() { curl_global_init(CURL_GLOBAL_DEFAULT); }
        ~CurlLibrary() { curl_global_cleanup(); }
    };
    static const CurlLibrary library;
}

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

struct UrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return content.str();
}

// Where libcurl finds the system's authorities when told nothing else.
struct SystemStore {
    bool hasFolder = false;  // a hashed folder of certificates (/etc/ssl/certs on Debian)
    std::string bundle;      // the single-file bundle, read only when there is no folder
};

SystemStore FindSystemStore() {
    SystemStore store;
    const EasyHandle probe(curl_easy_init());
    char* path = nullptr;
    if (!probe) return store;
    store.hasFolder = curl_easy_getinfo(probe.get(), CURLINFO_CAPATH, &path) == CURLE_OK && path;
    if (!store.hasFolder && curl_easy_getinfo(probe.get(), CURLINFO_CAINFO, &path) == CURLE_OK && path) {
        store.bundle = ReadFile(path).value_or(std::string());
    }
    return store;
}

std::string BodyTooLarge(std::size_t limit) { return "response body exceeds " + std::to_string(limit) + " bytes"; }

// Why url may not be fetched at all, or "" when it may. Only https is spoken.
std::string UrlProblem(const std::string& url) {
    if (url.find('\0') != std::string::npos) return "malformed URL (embedded NUL)";
    const std::unique_ptr<CURLU, UrlCleanup> parsed(curl_url());
    if (!parsed) return "cannot start the request: out of memory";
    CURLUcode code = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0);
    char* scheme = nullptr;
    if (code == CURLUE_OK) code = curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0);
    std::string problem;
    if (code != CURLUE_OK) {
        problem = std::string("malformed URL (") + curl_url_strerror(code) + ")";
    } else if (!curl_strequal(scheme, "https")) {
        problem = "refused a non-https URL";
    }
    curl_free(scheme);
    return problem;
}

// One running transfer: what libcurl writes into, and the request it will complete.
struct Transfer {
    std::shared_ptr<HttpRequest> request;
    EasyHandle easy;
    std::size_t maxBody = 0;
    std::string body;
    std::string failure;                    // set by the body callback when it stops the transfer
    bool bodyTooLarge = false;              // it stopped the transfer at the body cap
    std::string caBundle;                   // the extra authorities (PEM), lent to libcurl uncopied
    curl_blob caBlob{};
    char errorText[CURL_ERROR_SIZE] = {};   // libcurl's own reason, filled on failure
};

std::size_t ReceiveBody(char* data, std::size_t size, std::size_t count, void* context) {
    Transfer& transfer = *static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    if (bytes > transfer.maxBody - transfer.body.size()) {
        transfer.failure = BodyTooLarge(transfer.maxBody);
        transfer.bodyTooLarge = true;
        return 0;  // anything short of bytes makes libcurl end the transfer
    }
    try {
        transfer.body.append(data, bytes);
    } catch (const std::bad_alloc&) {
        transfer.failure = "out of memory for the response body";
        return 0;
    }
    return bytes;
}

// The network error text for a transfer that libcurl ended with result.
std::string NetworkErrorText(const Transfer& transfer, CURLcode result) {
    if (!transfer.failure.empty()) return transfer.failure;
    if (result == CURLE_FILESIZE_EXCEEDED) return BodyTooLarge(transfer.maxBody);
    // The first URL was checked before starting, so only a redirect can lead to another scheme.
    if (result == CURLE_UNSUPPORTED_PROTOCOL) return "refused a redirect to a non-https URL";
    if (transfer.errorText[0] != '\0') return transfer.errorText;
    return curl_easy_strerror(result);
}

// The kind of a failure that libcurl ended a transfer with.
NetworkFailure FailureOf(const Transfer& transfer, CURLcode result) {
    if (transfer.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) return NetworkFailure::TooLarge;
    if (!transfer.failure.empty()) return NetworkFailure::Other;  // out of memory
    switch (result) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT: return NetworkFailure::Unreachable;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR: return NetworkFailure::Untrusted;
    case CURLE_OPERATION_TIMEDOUT: return NetworkFailure::TimedOut;
    default: return NetworkFailure::Other;
    }
}

// One forced failure and the requests it has seen so far.
struct ArmedFault {
    HttpFault fault;
    int seen = 0;

    // Counts the request when it matches; true when it is one to fail.
    bool Strikes(const std::string& url) {
        if (url.find(fault.UrlContains) == std::string::npos) return false;
        const int index = seen++;
        return index >= fault.Skip && (fault.Count < 0 || index - fault.Skip < fault.Count);
    }
};

} // namespace

struct HttpClient::State {
    HttpClientOptions options;
    SystemStore systemStore;
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
    std::vector<ArmedFault> faults;
    // Transfers that a fault struck before they were sent, with the error they end with at the next poll.
    std::vector<std::pair<std::unique_ptr<Transfer>, CURLcode>> struck;

    // The error a fault forces on a request to url, if one strikes it. Every fault counts the request.
    std::optional<CURLcode> ForcedError(const std::string& url) {
        std::optional<CURLcode> error;
        for (ArmedFault& armed : faults) {
            if (armed.Strikes(url) && !error) error = static_cast<CURLcode>(armed.fault.CurlCode);
        }
        return error;
    }

    // Sets every option of a new transfer; the first option libcurl refuses stops it.
    CURLcode Configure(Transfer& transfer) {
        CURL* easy = transfer.easy.get();
        CURLcode code = CURLE_OK;
        const auto set = [&](CURLoption option, auto value) {
            if (code == CURLE_OK) code = curl_easy_setopt(easy, option, value);
        };
        set(CURLOPT_URL, transfer.request->GetUrl().c_str());
        set(CURLOPT_HTTPGET, 1L);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_PROTOCOLS_STR, "https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
        set(CURLOPT_FOLLOWLOCATION, 1L);
        // Each request on a connection of its own: on a reused connection that the server closed
        // unanswered, libcurl silently sends the request again, and a command must not run twice.
        set(CURLOPT_FORBID_REUSE, 1L);
        set(CURLOPT_MAXREDIRS, static_cast<long>(options.MaxRedirects));
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        // The system's folder is searched lazily during verification, whereas the bundle file is parsed
        // whole (about 150 certificates, tens of milliseconds on the frame thread) for every new
        // connection; so when there is a folder, the file is left out. A block of extra authorities in
        // memory also takes the file's place, and the folder still applies next to it.
        if (systemStore.hasFolder) set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
        if (!options.ExtraCaFile.empty()) {
            transfer.caBlob = curl_blob{transfer.caBundle.data(), transfer.caBundle.size(), CURL_BLOB_NOCOPY};
            set(CURLOPT_CAINFO_BLOB, &transfer.caBlob);
        }
        set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.ConnectTimeout.count()));
        set(CURLOPT_TIMEOUT_MS, static_cast<long>(options.TotalTimeout.count()));
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.MaxBodyBytes));
        set(CURLOPT_WRITEFUNCTION, &ReceiveBody);
        set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
        set(CURLOPT_ERRORBUFFER, transfer.errorText);
        return code;
    }
};

HttpClient::HttpClient(HttpClientOptions options) : state_(std::make_unique<State>()) {
    EnsureCurlLibrary();
    state_->options = std::move(options);
    state_->systemStore = FindSystemStore();
    state_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    const std::string aborted = "aborted: the HTTP client shut down";
    for (auto& [easy, transfer] : state_->transfers) {
        curl_multi_remove_handle(state_->multi, easy);
        transfer->request->FailNetwork(0, aborted);
    }
    for (auto& [transfer, error] : state_->struck) transfer->request->FailNetwork(0, aborted);
    state_->transfers.clear();
    curl_multi_cleanup(state_->multi);
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url) {
    std::shared_ptr<HttpRequest> request(new HttpRequest(std::move(url)));
    std::string problem = state_->multi ? UrlProblem(request->GetUrl()) : "cannot start the HTTP library";
    if (!problem.empty()) {
        request->FailNetwork(0, std::move(problem));
        return request;
    }

    auto transfer = std::make_unique<Transfer>();
    const std::string& extraCaFile = state_->options.ExtraCaFile;
    if (!extraCaFile.empty()) {
        // Read afresh for each request, so that a local service that renews its authority stays trusted.
        const std::optional<std::string> extra = ReadFile(extraCaFile);
        if (!extra) {
            request->FailNetwork(0, "cannot read the CA file " + extraCaFile);
            return request;
        }
        // Without a system folder, the system's bundle must travel in the same memory block.
        transfer->caBundle = state_->systemStore.bundle + "\n" + *extra;
    }
    transfer->request = request;
    transfer->maxBody = state_->options.MaxBodyBytes;
    if (!state_->faults.empty()) {
        if (const std::optional<CURLcode> error = state_->ForcedError(request->GetUrl())) {
            state_->struck.emplace_back(std::move(transfer), *error);
            return request;
        }
    }
    transfer->easy.reset(curl_easy_init());
    CURLcode code = transfer->easy ? state_->Configure(*transfer) : CURLE_OUT_OF_MEMORY;
    if (code == CURLE_OK && curl_multi_add_handle(state_->multi, transfer->easy.get()) != CURLM_OK) {
        code = CURLE_OUT_OF_MEMORY;
    }
    if (code != CURLE_OK) {
        request->FailNetwork(0, std::string("cannot start the request: ") + curl_easy_strerror(code));
        return request;
    }
    CURL* easy = transfer->easy.get();
    state_->transfers.emplace(easy, std::move(transfer));
    return request;
}

void HttpClient::Poll() {
    for (auto& [transfer, error] : state_->struck) {
        transfer->request->FailNetwork(0, NetworkErrorText(*transfer, error), FailureOf(*transfer, error));
    }
    state_->struck.clear();
    if (state_->transfers.empty()) return;
    int running = 0;
    curl_multi_perform(state_->multi, &running);

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(state_->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        const auto found = state_->transfers.find(easy);
        Transfer& transfer = *found->second;

        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        HttpRequest& request = *transfer.request;
        if (result != CURLE_OK) {
            request.FailNetwork(status, NetworkErrorText(transfer, result), FailureOf(transfer, result));
        } else if (status >= 400) {
            request.FailHttp(status, std::move(transfer.body));
        } else {
            request.Succeed(status, std::move(transfer.body));
        }
        curl_multi_remove_handle(state_->multi, easy);
        state_->transfers.erase(found);
    }
}

std::size_t HttpClient::GetActiveCount() const { return state_->transfers.size() + state_->struck.size(); }

void HttpClient::AddFault(HttpFault fault) { state_->faults.push_back(ArmedFault{std::move(fault)}); }

void HttpClient::ClearFaults() { state_->faults.clear(); }

} // namespace eng
