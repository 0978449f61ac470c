object Form1: TForm1
  Left = 194
  Top = 107
  Width = 666
  Height = 301
  Caption = 'Form1'
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = #65325#65331' '#12468#12471#12483#12463
  Font.Style = []
  OldCreateOrder = False
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  PixelsPerInch = 96
  TextHeight = 13
  object Panel3: TPanel
    Left = 0
    Top = 73
    Width = 658
    Height = 201
    Align = alClient
    BevelOuter = bvLowered
    ParentColor = True
    TabOrder = 0
    object PaintBox3: TPaintBox
      Left = 1
      Top = 1
      Width = 656
      Height = 199
      Align = alClient
      OnPaint = PaintBox3Paint
    end
  end
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 658
    Height = 73
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 1
    object Label1: TLabel
      Left = 200
      Top = 48
      Width = 104
      Height = 13
      Caption = #27083#25104#12377#12427#28857#12398#25968#65306
    end
    object Label2: TLabel
      Left = 312
      Top = 48
      Width = 42
      Height = 13
      Caption = 'Label2'
    end
    object Edit1: TEdit
      Left = 8
      Top = 40
      Width = 185
      Height = 21
      TabOrder = 0
      Text = #40478#39531
      OnChange = Edit1Change
    end
    object BitBtn1: TBitBtn
      Left = 8
      Top = 8
      Width = 137
      Height = 25
      Caption = #12450#12454#12488#12521#12452#12531#20316#25104
      TabOrder = 1
      OnClick = BitBtn1Click
    end
    object BitBtn2: TBitBtn
      Left = 152
      Top = 8
      Width = 137
      Height = 25
      Caption = #12501#12457#12531#12488#22793#26356'...'
      TabOrder = 2
      OnClick = BitBtn2Click
    end
    object CheckBox1: TCheckBox
      Left = 392
      Top = 48
      Width = 57
      Height = 17
      Caption = #33258#21205
      TabOrder = 3
    end
  end
  object FontDialog1: TFontDialog
    Font.Charset = SHIFTJIS_CHARSET
    Font.Color = clWindowText
    Font.Height = -160
    Font.Name = 'MS UI Gothic'
    Font.Style = []
    MinFontSize = 0
    MaxFontSize = 0
  end
end
