/* Does this Wine show what OpenGL draws in a child window? A top-level window with a child that
   is cleared to red on every frame; the caller reads the screen's pixel at (300, 300), which lies
   in the child. Kestrel's window on Windows is a child of the host's window and is drawn with
   OpenGL, so where this shows no red, no picture of Kestrel's can be judged under this Wine. */
#include <GL/gl.h>
#include <windows.h>

static LRESULT CALLBACK on_message(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
  (void)previous;
  (void)line;
  (void)show;
  WNDCLASSW top_class = {0};
  top_class.lpfnWndProc = on_message;
  top_class.hInstance = instance;
  top_class.lpszClassName = L"probe-top";
  top_class.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  RegisterClassW(&top_class);
  WNDCLASSW child_class = top_class;
  child_class.lpszClassName = L"probe-child";
  child_class.style = CS_OWNDC;
  child_class.hbrBackground = 0;
  RegisterClassW(&child_class);
  HWND top = CreateWindowW(L"probe-top", L"gl-child-probe", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 100, 100, 640,
                           480, 0, 0, instance, 0);
  HWND child = CreateWindowW(L"probe-child", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 20, 60, 400, 300, top, 0,
                             instance, 0);
  HDC dc = GetDC(child);
  PIXELFORMATDESCRIPTOR format;
  ZeroMemory(&format, sizeof(format));
  format.nSize = sizeof(format);
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  SetPixelFormat(dc, ChoosePixelFormat(dc, &format), &format);
  wglMakeCurrent(dc, wglCreateContext(dc));
  ShowWindow(top, SW_SHOW);
  for (DWORD start = GetTickCount(); GetTickCount() - start < 8000;) {
    MSG message;
    while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(dc);
    Sleep(30);
  }
  return 0;
}
