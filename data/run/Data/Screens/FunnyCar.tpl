<?xml version="1.0"?>
<TUNING_LAYOUT>
  <SLIDER_1>
    <PARAMETER1>clutchPreload</PARAMETER1>
    <HINT>More clutch preload hooks the tires up harder off the line; too much and they go up in smoke.</HINT>
  </SLIDER_1>
  <SLIDER_2>
    <PARAMETER1>clutchTime1</PARAMETER1>
    <HINT>A longer clutch timer lets the clutch lock up later down the track.</HINT>
  </SLIDER_2>
  <SLIDER_3>
    <PARAMETER1>blowerOverdrive</PARAMETER1>
    <HINT>More blower overdrive makes more power, and more strain on the engine.</HINT>
  </SLIDER_3>
  <SLIDER_4>
    <PARAMETER1>staticSparkAdvance</PARAMETER1>
    <HINT>More ignition advance makes more power until the engine starts to detonate.</HINT>
  </SLIDER_4>
  <SLIDER_5>
    <PARAMETER1>powerValue0</PARAMETER1>
    <HINT>More fuel flow cools the engine and makes power; too much drowns it.</HINT>
  </SLIDER_5>
  <SLIDER_6>
    <PARAMETER1>tirePressureLR</PARAMETER1>
    <PARAMETER2>tirePressureRR</PARAMETER2>
    <HINT>Lower rear tire pressure gives a bigger footprint and more grip, and a wilder ride.</HINT>
  </SLIDER_6>
  <SLIDER_7>
    <PARAMETER1>rearWingAngleOfAttack</PARAMETER1>
    <HINT>More wing angle presses the rear tires down at speed, and costs top speed.</HINT>
  </SLIDER_7>
  <SLIDER_8>
    <PARAMETER1>wheelieBarHeight</PARAMETER1>
    <HINT>A lower wheelie bar keeps the front end down off the line.</HINT>
  </SLIDER_8>
</TUNING_LAYOUT>
