#pragma once
// Insert with audit: creates a player's row, writes the "BuyInform" audit row on success and,
// on failure, opens its own popup whose cancel sends that same insert again and whose OK quits.
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"

class EffectSoundManager;

class DBListManager : public engine::Behaviour {
  public:
    engine::Template exitPref;
    engine::SceneObject* exitParent = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;

    // the most recent request, as the callers handed it over
    std::string insertTableName;
    backend::Json insertParam = backend::Json::object();
    engine::SceneObject* exitPopUp = nullptr;

    void Update() override;

    // Columns are plain values (numbers become number cells, texts text cells); the builder
    // keeps them sorted by column name, the order the audit row numbers them in.
    // An operation id, when given, goes with every send of this insert (it applies once).
    void InsertDBManager(const std::string& tableName, const backend::Json& paramData,
                         std::string operationId = {});
    void InsertCor(std::string tableName, backend::Json paramData, std::string operationId = {});
    void LogSet(const std::string& tableName, const backend::Json& paramData);
    void ExitConfirm(std::string tableName, backend::Json paramData, std::string operationId = {});
    void PopUpCancel();
    void PopUpConfirm();

  private:
    // each failure popup keeps the insert that failed, so its cancel resends exactly that one
    struct FailedInsert {
        engine::SceneObject* popup = nullptr;
        std::string table;
        backend::Json row;
        std::string operationId;
    };
    void CancelPopup(engine::SceneObject* popup);
    std::vector<FailedInsert> failed_;
};
