#pragma once
// The concrete classes the game application and its factory use for each neighbouring
// subsystem, one line each, so the factory and the application name a subsystem's class in one
// place.

#include "content/driver_info.h"
#include "content/game_settings.h"
#include "content/sound_settings.h"
#include "content/track_info.h"
#include "content/vehicle_list.h"
#include "content/video_settings.h"
#include "dynamics/core/dynamics_subsystem.h"
#include "game/ai/ai_subsystem.h"
#include "game_app/graphics_engine_settings.h"
#include "graphics/dx8_graphics_subsystem.h"
#include "graphics/font_server.h"
#include "graphics/particle_subsystem.h"
#include "online/lobby_client.h"
#include "online/network_race.h"
#include "online/race_control_game.h"
#include "screens/frontend/main_menu_use_case.h"
#include "collision/collision_subsystem.h"
#include "files/file_subsystem.h"
#include "media/sound_subsystem.h"
#include "media/video_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "input/devices/win32_input_subsystem.h"
#include "telemetry/telemetry_subsystem.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/ui_subsystem.h"

namespace VykVORNX {

using AiSubsystem = VykAi::AiSubsystem;
using CollisionSubsystem = VykCollision::CollisionSubsystem;
using DisplayMode = VykGraphics::DisplayMode;
using DX8GraphicsSubsystem = VykGraphics::DX8GraphicsSubsystem;
using DShowVideoSubsystem = VykVideo::DShowVideoSubsystem;
using DynamicsSubsystem = VykDynamics::DynamicsSubsystem;
using FileSubsystem = VykFile::FileSubsystem;
using FontServer = VykFont::FontServer;
using ParticleSubsystem = VykParticle::ParticleSubsystem;
using ResourceSubsystem = VykResource::ResourceSubsystem;
using TelemetrySubsystem = VykTelemetry::TelemetrySubsystem;
using Win32InputSubsystem = VykInput::Win32InputSubsystem;
using Win32SoundSubsystem = VykSound::Win32SoundSubsystem;

} // namespace VykVORNX
