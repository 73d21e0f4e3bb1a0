// A machine scene: the hub with the machine file's flags, the evaluator and the draw, the spin
// controller with its 15 reel images and counters, the win presentation, free spins, sound, the rewarded
// video, the spin log buttons, the pay table and the way back.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "account/BackBtn.h"
#include "ads/AdManager.h"
#include "core/Draw.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Debug.h"
#include "engine/LineRenderer.h"
#include "engine/Random.h"
#include "engine/UI.h"
#include "machine/Registry.h"
#include "navigation/SceneControl.h"
#include "payout/Payout.h"
#include "presentation/AudioManager.h"
#include "presentation/IconAnim.h"
#include "presentation/IconPool.h"
#include "presentation/IconSwitch.h"
#include "presentation/RewardLineDraw.h"
#include "presentation/TextAnim.h"
#include "recall/GameRecall.h"
#include "reels/RandomGenerator.h"
#include "render/Sounds.h"
#include "scenes/Common.h"
#include "scenes/FreeSpinsView.h"
#include "scenes/HistoryView.h"
#include "scenes/Layout.h"
#include "scenes/LeavePrompt.h"
#include "scenes/MachineFile.h"
#include "scenes/Narrator.h"
#include "scenes/RealityCheckPanel.h"
#include "scenes/ReelMotion.h"
#include "scenes/SceneParts.h"
#include "scenes/SettingsPanel.h"
#include "scenes/Widgets.h"
#include "spin/CSVHandler.h"
#include "spin/GameManager.h"
#include "spin/SpinBtn.h"

namespace slots::scenes {
namespace {

constexpr engine::Color kWhite{255, 255, 255, 255};

engine::AudioSource& AddSound(engine::Scene& s, const std::string& name, const std::string& clip) {
  auto& src = s.CreateObject(name).AddComponent<engine::AudioSource>();
  src.clip = clip;
  return src;
}

ui::ButtonLook Look(const render::MachineArt& art, float fontSize, float radius = 22) {
  ui::ButtonLook l;
  l.fill = ui::Darker(art.accent, 0.55f);
  l.border = art.accent;
  l.text = kWhite;
  l.fontSize = fontSize;
  l.radius = radius;
  return l;
}

}  // namespace

void BuildMachine(engine::Scene& s, const MachineEntry& machine,
                  const std::function<void(const std::string&)>& logExported, bool logDownloaded) {
  const std::string& theme = machine.theme;
  const auto& art = render::ArtFor(theme);
  const std::string& title = machine.title;
  const std::string& spoken = machine.spoken;

  AddBackground(s, art);
  auto& sc = AddSceneControl(s);

  // The hub and what it references.
  auto& hubObj = s.CreateObject("GameManager");
  auto& hub = hubObj.AddComponent<GameManager>();
  auto& payout = s.CreateObject("Payout").AddComponent<Payout>();
  auto& rng = s.CreateObject("RandomGenerator").AddComponent<RandomGenerator>();
  auto& csv = s.CreateObject("CSVHandler").AddComponent<CSVHandler>();
  hub.payout = &payout;
  hub.RNG = &rng;
  hub.csv = &csv;
  hub.SFX_Spin = &AddSound(s, "SFX_Spin", "spin");
  hub.SFX_ReelStop = &AddSound(s, "SFX_ReelStop", "reelstop");
  hub.SFX_Win = &AddSound(s, "SFX_Win", "win");
  auto& bgmObj = s.CreateObject("BGM");
  auto& bgm = bgmObj.AddComponent<engine::AudioSource>();
  bgm.clip = render::MusicClip(theme);
  bgm.loop = true;
  bgm.playOnAwake = true;
  bgmObj.AddComponent<ui::SceneMusic>().music = &bgm;
  hub.BGM = &bgm;

  auto& pool = s.CreateObject("IconPool").AddComponent<IconPool>();
  pool.Gold.assign(art.symbols.begin(), art.symbols.end());
  pool.Sound = {render::SoundOnSprite(), render::SoundOffSprite()};

  // Top bar: back, title, settings, history, pay table, sound.
  ui::AddPanel(s, "TopBar", {}, ui::WithAlpha(art.panel, 220), 0);
  auto& back = ui::AddButton(s, "Back", {}, "BACK", Look(art, 26));
  back.label = "Back to the machines";
  auto& backBtn = back.gameObject().AddComponent<BackBtn>();
  // Leaving during a roll first stops the reels and shows the spin (it is already kept).
  auto rolling = std::make_shared<SpinBtn*>(nullptr);
  const auto go = [&backBtn, &sc] {
    backBtn.ExitAndSave();
    sc.LoadSelect();
  };
  const auto leave = [go, rolling] {
    if (*rolling)
      (*rolling)->LeaveAfterRoll(go);
    else
      go();
  };
  ui::AddLabel(s, "Title", {}, 44, art.accent, engine::TextAlign::Center, true, title);
  auto& settings = ui::AddSettings(s, {}, Look(art, 38), art.accent, ui::WithAlpha(art.panel, 248));
  auto& history = ui::AddButton(s, "History", {}, "\u21BA", Look(art, 38), 3);
  history.label = "History";
  history.GetComponent<ui::ButtonFace>()->round = true;
  auto& paytable = ui::AddButton(s, "Paytable", {}, "i", Look(art, 36), 3);
  paytable.label = "Pay table";
  paytable.GetComponent<ui::ButtonFace>()->round = true;
  auto& soundObj = s.CreateObject("Sound");
  soundObj.sortOrder = 3;
  auto& sound = soundObj.AddComponent<engine::Button>();
  const auto soundLabel = [] {
    return engine::AudioListener::volume() != 0.0f ? std::string("Sound: On") : std::string("Sound: Off");
  };
  sound.label = soundLabel();
  auto& soundFace = soundObj.AddComponent<ui::ButtonFace>();
  soundFace.fill = ui::Darker(art.accent, 0.55f);
  soundFace.border = art.accent;
  soundFace.round = true;
  soundObj.AddComponent<engine::Image>();
  auto& iconSwitch = soundObj.AddComponent<IconSwitch>();
  auto& audio = soundObj.AddComponent<AudioManager>();
  const auto switchSound = [&iconSwitch, &audio, &sound, soundLabel] {
    iconSwitch.Icon_Switch();
    audio.SFX_Swtich();
    sound.label = soundLabel();
  };
  sound.onClick.push_back([switchSound] {
    switchSound();
    ui::KeepSoundSetting();
  });
  settings.soundSwitch = switchSound;

  // Account strip: level ring, chips, total won, return to player and feature progress.
  ui::AddPanel(s, "InfoPanel", {}, engine::Color{0, 0, 0, 150}, 24);
  auto& ringObj = s.CreateObject("ProgressBar");
  ringObj.sortOrder = 2;
  auto& ring = ringObj.AddComponent<engine::RadialProgress>();
  ring.width = 12;
  ring.fill = art.accent;
  auto& level = ui::AddLabel(s, "LevelNumber", {}, 48, kWhite, engine::TextAlign::Center, true);
  ui::AddLabel(s, "LevelCaption", {}, 24, art.text, engine::TextAlign::Center, false, "LEVEL");
  auto& balance = ui::AddLabel(s, "Balance", {}, 34, art.accent, engine::TextAlign::Left, true);
  auto& won = ui::AddLabel(s, "WonTotal", {}, 26, kWhite, engine::TextAlign::Left, false);
  auto& rtp = ui::AddLabel(s, "RTP", {}, 24, art.text, engine::TextAlign::Left, false);
  auto& progress = ui::AddLabel(s, "Progress", {}, 24, art.text, engine::TextAlign::Left, false);

  // The won amount of the spin just stopped.
  auto& wonText = ui::AddLabel(s, "WonAmount", {}, 68, art.accent, engine::TextAlign::Center, true);

  // The reel window and its 15 cells.
  auto& frame = ui::AddPanel(s, "ReelFrame", {}, ui::WithAlpha(art.panel, 235), 26);
  frame.border = art.accent;
  frame.borderWidth = 5;
  // Before the first spin the reels show a grid of the machine's own draw, from the source of
  // what is only shown (the outcomes' source is not touched).
  const auto shown = core::DrawGrid(engine::Random::Display());
  std::array<engine::Image*, 15> cells{};
  for (int i = 0; i < 15; ++i) {
    ui::AddPanel(s, "CellBack" + std::to_string(i), {}, engine::Color{255, 255, 255, 34}, 16, 1);
    auto& cell = s.CreateObject("Reel" + std::to_string(i / 3 + 1) + "_" + std::to_string(i % 3 + 1));
    cell.sortOrder = 2;
    auto& img = cell.AddComponent<engine::Image>();
    const std::int32_t sprite = SpinBtn::TranRNGIndex(shown[static_cast<std::size_t>(i + 1)]);
    img.sprite = art.symbols[static_cast<std::size_t>(std::max(sprite, 0))];
    cells[static_cast<std::size_t>(i)] = &img;
  }

  // Win highlight of the cells and the winning lines.
  auto& iconObj = s.CreateObject("IconAnim");
  iconObj.sortOrder = 5;
  auto& iconAnimator = iconObj.AddComponent<engine::Animator>();
  auto& iconAnim = iconObj.AddComponent<IconAnim>();
  iconAnim.anim = &iconAnimator;
  iconObj.AddComponent<ui::WinCells>().glow = art.accent;
  hub.IA = &iconAnim;

  auto& lineObj = s.CreateObject("RewardLine");
  lineObj.sortOrder = 6;
  lineObj.z = -1;
  auto& renderer = lineObj.AddComponent<engine::AnimatedLineRenderer>();
  renderer.width = 9;
  renderer.color = art.accent;
  renderer.segmentDuration = 0.06f;
  auto& lineDraw = lineObj.AddComponent<RewardLineDraw>();
  lineDraw.AnimatedLine = &renderer;
  for (int i = 0; i < 25; ++i) lineDraw.dashes.push_back(layout::LineDash(i));

  // Total bet line or refusal, bet field, spin button with caption and hint.
  ui::AddPanel(s, "BetInfoBack", {}, engine::Color{0, 0, 0, 140}, 20);
  auto& betInfo = ui::AddLabel(s, "BetInfo", {}, 28, kWhite, engine::TextAlign::Center, true,
                               "25 lines - a spin costs 25 x your bet");
  ui::AddLabel(s, "BetCaption", {}, 24, art.text, engine::TextAlign::Center, true, "BET PER LINE");
  auto& betObj = s.CreateObject("Bet");
  betObj.sortOrder = 3;
  auto& bet = betObj.AddComponent<engine::InputField>();
  bet.contentType = engine::InputField::ContentType::IntegerNumber;
  bet.characterLimit = 10;
  bet.fontSize = 44;
  bet.background = engine::Color{0, 0, 0, 190};
  bet.color = art.accent;
  bet.SetText("10000");
  bet.label = "Bet per line";
  auto& hint = ui::AddLabel(s, "Hint", {}, 24, art.text, engine::TextAlign::Center, false,
                            "Click to spin, hold for auto.");

  ui::ButtonLook spinLook = Look(art, 0);
  spinLook.fill = art.accent;
  spinLook.border = kWhite;
  spinLook.round = true;
  auto& spinButton = ui::AddButton(s, "Spin", {}, "", spinLook, 3);
  spinButton.label = "Spin";
  auto& spin = spinButton.gameObject().AddComponent<SpinBtn>();
  *rolling = &spin;
  // Reduced motion works on the pictures the controller has just drawn: created after it.
  s.CreateObject("ReelMotion").AddComponent<ui::ReelMotion>().spin = &spin;
  auto& caption = ui::AddLabel(s, "SpinCaption", {}, 54, engine::Color{40, 20, 0, 255},
                               engine::TextAlign::Center, true, "SPIN", 4);
  spinButton.onPointerDown.push_back([&spin] { spin.SetDownState(); });
  spinButton.onPointerUp.push_back([&spin] { spin.SetUpState(); });
  spinButton.onPointerCancel.push_back([&spin] { spin.CancelHold(); });

  spin._balance = &balance;
  spin._wontoday = &won;
  spin.RTP_ = &rtp;
  spin._progress = &progress;
  spin._myInput = &bet;
  spin._betInfoText = &betInfo;
  spin._testLevel = &level;
  spin._btnText = &caption;
  spin._hintText = &hint;
  spin._wonText = &wonText;
  spin.ProgressBar = &ring;
  spin._imgs = cells;

  // The banner of a big win, in the won amount's row: the lit cells below it stay in sight.
  auto& bannerObj = s.CreateObject("TextAnim");
  bannerObj.sortOrder = 8;
  auto& bannerAnimator = bannerObj.AddComponent<engine::Animator>();
  auto& textAnim = bannerObj.AddComponent<TextAnim>();
  textAnim.anim = &bannerAnimator;
  auto& banner = bannerObj.AddComponent<ui::Banner>();
  banner.anim = &bannerAnimator;
  banner.amount = &wonText;
  banner.color = art.accent;
  hub.TA = &textAnim;

  // Free spins: the award and how many are left.
  auto& freeObj = s.CreateObject("FreeSpins");
  freeObj.sortOrder = 9;
  auto& freeSpins = freeObj.AddComponent<ui::FreeSpinsView>();
  freeSpins.spin = &spin;
  freeSpins.wonAmount = &wonText;
  freeSpins.accent = art.accent;
  freeSpins.panel = ui::WithAlpha(art.panel, 245);

  auto& watcher = s.CreateObject("WinLines").AddComponent<ui::WinLines>();
  watcher.icons = &iconAnimator;
  watcher.lines = &lineDraw;
  watcher.banner = &textAnim;
  watcher.spin = &spin;
  watcher.spinSound = hub.SFX_Spin;
  watcher.winSound = hub.SFX_Win;

  // Rewarded video, spin log buttons and a notice line.
  auto& video = ui::AddButton(s, "Video", {}, "FREE CHIPS", Look(art, 30), 3);
  video.label = "Free chips: watch a video";
  auto& adObj = s.CreateObject("AdManager");
  auto& ads = adObj.AddComponent<AdManager>();
  // The hint's dark ground, where the layout gives it one.
  ui::AddPanel(s, "RewardTextBack", {}, engine::Color{0, 0, 0, 140}, 16);
  auto& reward = ui::AddLabel(s, "RewardText", {}, 24, art.accent, engine::TextAlign::Center, true,
                              "Watch a video for chips");
  ads._rewardText = &reward;
  video.onClick.push_back([&ads] { ads.ShowAd(); });

  auto& noticeLabel = ui::AddLabel(s, "Notice", {}, 24, kWhite, engine::TextAlign::Center, false);
  auto& notice = s.CreateObject("NoticeTimer").AddComponent<ui::Notice>();
  notice.label = &noticeLabel;
  notice.seconds = 4.0f;
  AddSaveNotices(s, {}, art.accent);

  // The last spins of this machine, kept across runs.
  auto& recallObj = s.CreateObject("GameRecall");
  auto& recall = recallObj.AddComponent<recall::GameRecall>();
  recall.machine = theme;
  recall.onProblem = [&notice](const std::string& text) { notice.Show(text); };
  // Whoever is told of each settled spin: the recall, the reality check and the narrator.
  auto& recorders = s.CreateObject("SpinRecorders").AddComponent<ui::SpinRecorders>();
  spin.recorder = &recorders;
  auto& check = ui::AddRealityCheck(s, spin, Look(art, 32), art.accent, ui::WithAlpha(art.panel, 250), leave);
  // Back and Escape with free spins left ask before they are given up.
  auto& leaving = ui::AddLeavePrompt(s, spin, Look(art, 32), art.accent, ui::WithAlpha(art.panel, 250), go);
  spin.gate = &check;
  auto& narrator = ui::AddNarrator(s, spoken + " machine");
  narrator.balance = &balance;
  narrator.rewardText = &reward;
  narrator.spin = &spin;
  narrator.level = &level;
  recorders.recorders = {&recall, &check, &narrator};

  auto& exportBtn = ui::AddButton(s, "Export", {}, "EXPORT LOG", Look(art, 24), 3);
  exportBtn.label = "Export spin log";
  // The log as the player knows it: its path, or the name of the download they received.
  const std::string logShown =
      logDownloaded ? std::filesystem::path(SpinBtn::getPath()).filename().string() : SpinBtn::getPath();
  exportBtn.onClick.push_back([&spin, &notice, logExported, logShown] {
    (void)spin.SaveToFile([&notice, logExported, logShown](bool written) {
      notice.Show(written ? "Spin log written: " + logShown : "The spin log could not be written");
      if (written && logExported) logExported(SpinBtn::getPath());
    });
  });
  auto& clearBtn = ui::AddButton(s, "ClearLog", {}, "CLEAR LOG", Look(art, 24), 3);
  clearBtn.label = "Clear spin log";
  // Clearing empties the log's file down to its header; the rows of this visit stay for the
  // next export.
  clearBtn.onClick.push_back([&csv, &notice, logShown] {
    (void)csv.SaveToFile([&notice, logShown](bool written) {
      notice.Show(written ? "Spin log cleared: " + logShown + " holds the header line only"
                          : "The spin log could not be cleared");
    });
  });

  // The pay table overlay, shown and hidden by the "i" button or a tap on it.
  auto& tableObj = s.CreateObject("PaytableOverlay");
  tableObj.sortOrder = 20;
  auto& table = tableObj.AddComponent<ui::PaytableView>();
  table.payout = &payout;
  table.hub = &hub;
  table.symbols.assign(art.symbols.begin(), art.symbols.end());
  table.accent = art.accent;
  table.panel = ui::WithAlpha(art.panel, 245);
  table.title = title;
  auto& tableClose = tableObj.AddComponent<engine::Button>();
  tableClose.label = "Close pay table";
  tableObj.SetActive(false);
  paytable.onClick.push_back([&tableObj] { tableObj.SetActive(!tableObj.activeSelf()); });
  tableClose.onClick.push_back([&tableObj] { tableObj.SetActive(false); });

  // The spin history overlay, opened and closed like the pay table; one overlay at a time.
  auto& historyObj = s.CreateObject("HistoryOverlay");
  historyObj.sortOrder = 20;
  auto& historyView = historyObj.AddComponent<ui::HistoryView>();
  historyView.recall = &recall;
  historyView.symbols.assign(art.symbols.begin(), art.symbols.end());
  historyView.accent = art.accent;
  historyView.panel = ui::WithAlpha(art.panel, 245);
  historyView.title = title;
  auto& historyClose = historyObj.AddComponent<engine::Button>();
  historyClose.label = "Close history";
  historyObj.SetActive(false);
  history.onClick.push_back([&historyObj, &tableObj] {
    tableObj.SetActive(false);
    historyObj.SetActive(!historyObj.activeSelf());
  });
  historyClose.onClick.push_back([&historyObj] { historyObj.SetActive(false); });
  paytable.onClick.insert(paytable.onClick.begin(), [&historyObj] { historyObj.SetActive(false); });

  // Back (Escape, the phone's back) closes an open overlay first; the overlay covers the button
  // itself, so only a key reaches it then.
  back.onClick.push_back([&leaving, &tableObj, &historyObj] {
    if (tableObj.activeSelf() || historyObj.activeSelf()) {
      tableObj.SetActive(false);
      historyObj.SetActive(false);
      return;
    }
    leaving.Request();
  });

  // The rewarded video while it plays.
  auto& overlayObj = s.CreateObject("VideoOverlay");
  overlayObj.sortOrder = 30;
  auto& overlay = overlayObj.AddComponent<ui::VideoOverlay>();
  overlay.accent = art.accent;
  ui::ButtonLook closeLook = Look(art, 40);
  closeLook.round = true;
  // Below the top bar, clear of every control beneath, so a tap meant for one never ends the video.
  auto& close = ui::AddButton(s, "CloseVideo", {}, "X", closeLook, 31);
  close.label = "Close video";
  close.onClick.push_back([] { Ads().Close(); });
  close.gameObject().SetActive(false);
  overlay.close = &close.gameObject();

  // The machine file: hub flags, evaluator fields and the spin controller's settings.
  const std::string error = ConfigureMachine(machine.file, hub, payout, spin);
  if (!error.empty()) {
    engine::Debug::Warn(error);
    notice.seconds = 30.0f;
    notice.Show(error);
  }

  // A collection machine shows its quests under a smaller won amount.
  if (hub.IsCollection) {
    wonText.fontSize = 54;
    auto& questObj = s.CreateObject("Quests");
    auto& bars = questObj.AddComponent<ui::QuestBars>();
    bars.payout = &payout;
    bars.spin = &spin;
    bars.fill = art.accent;
  }

  // Everything placed for the screen, now and whenever it changes; the pay lines run through the
  // cells' centres.
  const bool collection = hub.IsCollection;
  layout::AddArranger(
      s, [collection](const layout::Screen& screen) { return layout::MachineSpots(screen, collection); },
      [&lineDraw] {
        for (int i = 0; i < 15; ++i) {
          const auto c = layout::CellRect(i).Center();
          lineDraw.SetIconCoord(i, c.x, c.y);
        }
      });
}

}  // namespace slots::scenes
