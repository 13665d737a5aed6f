#pragma once
// The update check run after a good dictionary load, and the two labels that lead to the site.
#include <string>

// True exactly when the site's final answer for url has the status code "200".
bool UrlExists(const std::string& url);

// Asks the site whether this version is still current; shows Label2 when it is not.
void CheckForUpdate();
