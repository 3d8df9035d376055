/*
 * Builds the chat widget from two frames of a screen's layout and registers it with the chat
 * manager, and unregisters it before deleting it.
 */
#include "screens/multiplayer/multiplayer_local.h"

#include "online/chat_item.h"
#include "online/chat_manager.h"

namespace VykVORNX::Multiplayer {

VykUi::ChatItem* createChatPane(VykApplication::UseCase* owner, VykUi::Widget* searchRoot, const char* inputFrame,
                                const char* outputFrame) {
    VykUi::Widget* screen = owner->getScreen(0);
    if (screen == nullptr || searchRoot == nullptr)
        return nullptr;
    VykUi::Widget* input = searchRoot->findWidget(inputFrame, false);
    VykUi::Widget* output = searchRoot->findWidget(outputFrame, false);
    // A frame that is not found does not stop the pane from being made: a default region, and for
    // the input a default font, take its place.
    auto* pane = new VykUi::ChatItem("EventSelectChat", dynamic_cast<VykUi::Container*>(screen),
                                     output ? output->getActiveRegion() : VykUi::ActiveRegion(),
                                     input ? input->getActiveRegion() : VykUi::ActiveRegion(),
                                     input ? input->getFontPattern() : VykUi::FontPattern());
    VykComm::ChatManager::getSingletonPtr()->setChatItem(pane);
    return pane;
}

void deleteChatPane(VykUi::ChatItem*& pane) {
    if (pane == nullptr)
        return;
    // The manager was given this pointer, so it has to let go before the delete or it would keep a
    // dangling one.
    if (VykComm::ChatManager* chat = VykComm::ChatManager::getSingletonPtr())
        chat->setChatItem(nullptr);
    delete pane;
    // The caller's pointer is passed by reference; setting it to null makes a second call do
    // nothing.
    pane = nullptr;
}

} // namespace VykVORNX::Multiplayer
