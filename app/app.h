// The application: owns the engine, the services, the save store and the progress record, runs the
// start-up sequence and the lifecycle, and answers the script driver.
#pragma once

#include "app/options.h"
#include "game/game.h"
#include "platform/core/driver.h"

#include <memory>

namespace hl {

class App : public DriverHost {
  public:
    explicit App(const GameOptions& opts);
    ~App() override;

    Game& game();

    // DriverHost
    Engine& engine() override;
    void start() override;
    bool set(const std::string& key, const nlohmann::json& value, std::string& error) override;
    // The same for the game's own tests and tools: a refusal is logged.
    void set(const std::string& key, const nlohmann::json& value);
    void deleteSave() override;
    void gotoScene(const std::string& name) override;
    void suspend() override;
    void resume() override;
    void quit() override;
    void restart() override;
    void wait(double ms) override;
    bool answer(int button, std::string& error) override;
    bool shot(const std::string& file) override;
    // `options K=V ...` before start: the run's deciding options (see kRunOptions); the world is
    // built afresh with them. False with error set when refused.
    bool options(const std::vector<std::string>& pairs, std::string& error);
    void touched() override;
    bool key(const std::string& name, std::string& error) override;
    void afterDump() override;
    bool ended() const override;

    // Runs the game in a real window until it is closed; returns the exit code.
    int runWindow();
    // For a script run without --headless: opens the game's window, after which wait() runs in
    // real time and shot() reads the window back. False when no window could be made.
    bool openScriptWindow();

    struct Impl;

  private:
    bool answerNow(int button, std::string& error);
    // The driver's commands the game adds: weather, the input commands, the day's test switches.
    void registerDriverCommands();
    bool sceneCommand(const ScriptLine& c, std::string& error);
    std::unique_ptr<Impl> impl_;
};

} // namespace hl
