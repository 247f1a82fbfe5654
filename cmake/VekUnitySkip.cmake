# Sources that stay out of the unity batches (see cmake/VekBuildSpeed.cmake),
# as paths from the repository root: each declares a file-local name (in an
# anonymous namespace, or static) that another source of its folder declares
# too, which would clash once both sit in one batch. When a build fails with
# "redefinition of '{anonymous}::NAME'" or "reference to 'NAME' is ambiguous"
# in a Unity/unity_*.cxx file, add the second file named in the error here
# (or give the names distinct spellings).
set(VEK_UNITY_SKIP
  PersistentStorage/ShowStorageFiles.cpp
  ShowDataObjects/ChannelStateInContext.cpp
  ShowDataObjects/ColorConverters.cpp
  ShowDataObjects/ColorModelC.cpp
  ShowDataObjects/EffectTexts.cpp
  ShowDataObjects/FixtureDescC.cpp
  ShowDataObjects/ParameterTypeTableC.cpp
  ShowDataObjects/PatchCollectionC.cpp
  ShowDataObjects/PatchDefArchive.cpp
  ShowDataObjects/ShowObjectListC.cpp
  ShowDataObjects/SnapshotDisplayC.cpp
  ShowDataObjects/StepListShapes.cpp
  ShowDataObjects/TargetRefListC.cpp
  ShowDataObjects/TargetStepping.cpp
  Text/CommandInterpreterTexts.cpp
  Text/DisplayTexts.cpp
  Text/EffectPlaybackTexts.cpp
  Text/EncoderSoftkeyTexts.cpp
  Text/ImportDiagnosticsTexts.cpp
  Text/MessageTexts.cpp
  Text/ParserErrorTexts.cpp
  Text/PatchSetupTexts.cpp
  Text/PrintTexts.cpp
)
