/*
 * Publishes itself on waking, keeps its object across scene loads if "create_loading" still reads
 * 0, setting it to 1 as it does so, and loads "Game" at start.
 */
#include "core/StartGameLoading.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/storage/SettingsStore.h"

void StartGameLoading::Awake() {
    ins = this;
    auto& store = platform::SettingsStore::Main();
    if (store.GetInt("create_loading") == 0) {
        scene()->DontDestroyOnLoad(gameObject());
        store.SetInt("create_loading", 1);
    }
}

void StartGameLoading::Start() { scene()->LoadScene("Game"); }

void StartGameLoading::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void StartGameLoading::InActive() { gameObject()->SetActive(false); }
