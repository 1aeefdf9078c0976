/*
 * Joins the store's details address to four package names and adds three whole addresses;
 * web_main.cpp hands the list to WebBackend::Open.
 */
#include "web/app_addresses.h"

#include "app/store_links.h"
#include "home/social_links.h"

std::vector<std::string> AppAddresses() {
  const std::string store = store_links::kStoreDetails;
  return {store + store_links::kOwnPackage,     store + store_links::kZandooPackage,
          store + store_links::kPellaviPackage, store + store_links::kCorvaniPackage,
          store_links::kDeveloperPage,          store_links::kWebsite,
          social_links::kFacebookWebPage};
}
