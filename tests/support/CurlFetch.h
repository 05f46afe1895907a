#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace testsupport
{
// What a plain libcurl GET brought back.
struct CurlFetch
{
    CURLcode result = CURLE_OK;
    int status = 0;
    std::string body;
    std::string error; // libcurl's own words when the request failed
};

// A GET with libcurl, independent of the code under test: over https it trusts the given
// authorities file (besides the system's) and checks the certificate and host name.
inline CurlFetch curlGet(const std::string& url, const std::string& authoritiesFile = {})
{
    CurlFetch fetched;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (curl == nullptr)
    {
        fetched.result = CURLE_FAILED_INIT;
        return fetched;
    }
    char error[CURL_ERROR_SIZE] = {};
    auto collect = [](char* data, size_t size, size_t count, void* user)
    {
        static_cast<std::string*>(user)->append(data, size * count);
        return size * count;
    };
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    if (!authoritiesFile.empty())
        curl_easy_setopt(curl.get(), CURLOPT_CAINFO, authoritiesFile.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, +collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &fetched.body);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 20L);
    fetched.result = curl_easy_perform(curl.get());
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    fetched.status = (int) status;
    fetched.error = error;
    return fetched;
}
} // namespace testsupport
