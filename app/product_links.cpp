/*
 * Opens a promoted product by index and returns its analytics name.
 */
#include "app/product_links.h"

#include "app/store_links.h"
#include "app/vorn_init.h"
#include "engine/scene/engine.h"

std::string OpenPromotedProduct(eng::Engine& engine, int index) {
  // The cases follow the order of kPromotedProducts; reorder both together, or a banner opens
  // another product.
  switch (index) {
    case 0:
      Vorn_Init::Go_Zandoo(engine);
      return "Zandoo";
    case 1:
      Vorn_Init::Go_Pellavi(engine);
      return "Pellavi";
    case 2:
      Vorn_Init::Go_Corvani(engine);
      return "Corvani";
    default:
      engine.bridge().OpenURL(store_links::kDeveloperPage);
      return "Unknown";
  }
}
