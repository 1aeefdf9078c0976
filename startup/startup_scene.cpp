/*
 * Builds the splash picture and the objects that carry the launch. The logo group starts inactive,
 * and the controller gets references to it and to the tracker, so that it can show the one and
 * hand over the other once it starts.
 */
#include "startup/startup_scene.h"

#include "app/learning_keeper.h"
#include "app/pop_in.h"
#include "app/scene_kit.h"
#include "notifications/notification_handler.h"
#include "startup/vorn_initialization.h"

void BuildStartupScene(eng::Engine& e) {
  eng::GameObject& canvas = e.CreateObject("Canvas");
  kit::Backdrop(e, &canvas, "splash_bg");

  eng::GameObject& logos = e.CreateObject("bigBoysGroup", &canvas);
  logos.SetActive(false);  // shown half a second after the first frame
  logos.AddComponent<PopIn>();
  kit::Picture(e, &logos, "MakerLogo", "maker_logo", {0, 150, 0});
  kit::Label(e, &logos, "MakerName", "Vellumo Toylume", {0, -70, 0}, {600, 80}, 56, kit::kCream);
  kit::Label(e, &logos, "Tagline", "presents", {0, -135, 0}, {600, 50}, 30, kit::kGold,
             eng::FontFace::RoundedMedium);
  kit::Picture(e, &logos, "PartnerLogo", "partner_logo", {0, -300, 0});

  // Kept for the whole run: the analytics client, the home of the reminder component and the
  // learning record.
  eng::GameObject& ga = e.CreateObject("GoogleAnalytics");
  ga.tag = "GA";
  auto& tracker = ga.AddComponent<AnalyticsTracker>();
  kit::Persistent(e, "NotificationHandler").AddComponent<NotificationHandler>();
  e.CreateObject("LearningRecord").AddComponent<LearningKeeper>();

  eng::GameObject& init = e.CreateObject("Initialization");
  auto& controller = init.AddComponent<Vorn_Initialization>();
  controller.GoogleAnalytics_Sifatra = &tracker;
  controller.bigBoysGroup = &logos;
  // Counted from the moment the logos appear, so the next scene is asked for about 0.5 + 2.0 = 2.5
  // seconds after the controller starts.
  controller.DelayTime = 2.0f;
  init.AddComponent<Splash>();
}
