#include "screens/multiplayer/multiplayer_local.h"
#include "core/usecase/hook_table_registry.h"

#include "online/lobby_client.h"
#include "online/net_manager.h"
#include "online/web_task.h"

namespace VykVORNX::Multiplayer {

OnlinePorts& OnlinePorts::get() {
    static OnlinePorts ports = [] {
        OnlinePorts made;
        made.reset();
        return made;
    }();
    return ports;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredOnlinePorts{"OnlinePorts", &OnlinePorts::get};

void OnlinePorts::reset() {
    startLobbyClient = [] { return VykOnline::stepLobbyClientStart(); };
    cancelWebExchange = [] {
        VykOnline::cancelLobbyClientStart();
        VykOnline::cancelForm();
    };
    // The forms run on a worker with copies of what they need: the addresses and names.
    retrieveAccount = [](const std::string& name, const std::string& password, VykOnline::FormReplyCallback callback,
                         void* context) {
        VykOnline::runFormInBackground(
            [name, password, address = VykOnline::NetManager::gAuthenticateUrl](VykOnline::FormReplyCallback reply,
                                                                                 void* items) {
                VykOnline::AccountRetrieveForm form("VORNX", address);
                if (!name.empty())
                    form.customerId = name;
                if (!password.empty())
                    form.password = password;
                form.run(reply, items);
            },
            callback, context);
    };
    acceptAccountKey = [](const std::string& key) {
        using VykOnline::NetManager;
        if (!NetManager::SetProperties(NetManager::gCustomerId.c_str(), NetManager::gPassword.c_str(), key.c_str(),
                                       NetManager::gRememberPassword))
            return false;
        NetManager::SaveProperties("Client.ini");
        VykOnline::beginHubConnection(nullptr, nullptr);
        return true;
    };
    createAccount = [](const std::vector<std::pair<std::string, std::string>>& fields, VykOnline::FormReplyCallback callback,
                       void* context) {
        VykOnline::runFormInBackground(
            [fields, address = VykOnline::NetManager::gNewAccountUrl](VykOnline::FormReplyCallback reply, void* items) {
                VykOnline::AccountCreationForm form("VORNX", address);
                for (const auto& [name, value] : fields)
                    form.setField(name, value);
                form.submit(reply, items);
            },
            callback, context);
    };
    createEvent = [](const std::vector<std::pair<std::string, std::string>>& fields, VykOnline::FormReplyCallback callback,
                     void* context) {
        VykOnline::runFormInBackground(
            [fields, agent = VykOnline::NetManager::gApplicationName,
             address = VykOnline::NetManager::gEventCreationUrl](VykOnline::FormReplyCallback reply, void* items) {
                VykOnline::EventCreationForm form(agent, address);
                for (const auto& [name, value] : fields)
                    form.setField(name, value);
                form.submit(reply, items);
            },
            callback, context);
    };
    sendLobbyCommand = [](const std::string& command, const std::string& argument) {
        if (command == "VEHICLE_SELECTION") return VykOnline::sendVehicleSelection(argument.c_str());
        if (command == "READY") return VykOnline::sendReady();
        if (command == "START_EVENT") return VykOnline::sendStartEvent();
        if (command == "EJECT_COMPETITOR") return VykOnline::sendEjectCompetitor(argument.c_str());
        if (command == "STAGE") return VykOnline::sendStage(argument.c_str());
        if (command == "PITS") return VykOnline::sendPits(argument.c_str());
        if (command == "TUNING_COMPLETE") return VykOnline::sendTuningComplete();
        if (command == "CANCEL_EVENT_CREATION") return VykOnline::sendCancelEventCreation(argument.c_str());
        return false;
    };
    storeNewAccount = [](const std::string& name, const std::string& password, const std::string& key) {
        using VykOnline::NetManager;
        // The password stays out of Client.ini: the remember flag stays the player's choice.
        if (!NetManager::SetProperties(name.c_str(), password.c_str(), key.c_str(), NetManager::gRememberPassword))
            return false;
        NetManager::SaveProperties("Client.ini");
        return true;
    };
}

} // namespace VykVORNX::Multiplayer
